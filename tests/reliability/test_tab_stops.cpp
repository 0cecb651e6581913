// The keyboard's way through every window: Tab pressed from the first focus until the
// focus comes round again. Every stop it lands on must be a control the user can see
// where it stands: shown, of a size a focus frame fits in, inside the window and every
// panel it stands in, and not hidden under another control. Tab must also never be caught:
// each press leaves the control it was pressed in. Each window is walked at the size it
// opens at and, where it can be resized, at its smallest and at a maximised 1366×768
// screen's client area.

#include "fixture_store.h"
#include "named_child.h"
#include "window_catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

enum class Size { Opening, Smallest, Maximised };

const char* sizeName(Size s) {
    switch (s) {
    case Size::Opening:
        return "opening";
    case Size::Smallest:
        return "smallest";
    case Size::Maximised:
        return "1366x700";
    }
    return "";
}

// A control as a report names it: its objectName, or its class and the nearest named
// widget it stands in.
QString describe(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString where;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            where = p->objectName();
            break;
        }
    return QStringLiteral("%1 in %2").arg(QString::fromLatin1(w->metaObject()->className()), where);
}

// What of `w` can be seen: its rectangle cut by every widget it stands in, in the
// window's coordinates.
QRect seenPart(const QWidget* w) {
    const QWidget* top = w->window();
    QRect seen(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        seen &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return seen & top->rect();
}

// Whether what is drawn at `point` of the window belongs to `stop`: the stop itself, a
// part of it (a grid's viewport, a box's edit), or a widget whose focus it takes.
bool showsAt(QWidget* stop, const QPoint& point) {
    QWidget* top = stop->window();
    QWidget* at = top->childAt(point);
    if (!at)
        return false;
    for (QWidget* w = at; w && w != top; w = w->parentWidget())
        if (w == stop || w->focusProxy() == stop)
            return true;
    return false;
}

// A focus frame needs a few pixels each way; anything thinner is a stop the user cannot
// find.
constexpr int kSmallestSeen = 4;

QString faultOf(QWidget* stop) {
    if (!stop->isVisible())
        return QStringLiteral("is hidden");
    const QRect seen = seenPart(stop);
    if (seen.width() < kSmallestSeen || seen.height() < kSmallestSeen)
        return QStringLiteral("shows %1×%2 px of its %3×%4 (at %5,%6 in a %7×%8 window)")
            .arg(seen.width())
            .arg(seen.height())
            .arg(stop->width())
            .arg(stop->height())
            .arg(stop->mapTo(stop->window(), QPoint(0, 0)).x())
            .arg(stop->mapTo(stop->window(), QPoint(0, 0)).y())
            .arg(stop->window()->width())
            .arg(stop->window()->height());
    if (!showsAt(stop, seen.center())) {
        QWidget* over = stop->window()->childAt(seen.center());
        return QStringLiteral("is covered by %1").arg(over ? describe(over) : QStringLiteral("the window"));
    }
    return {};
}

// Controls the walk could have landed on: shown, enabled and taking Tab.
QList<QWidget*> tabbable(QWidget* window) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            found << w;
    return found;
}

// Presses Tab round the chain of an active window from its focus until a stop comes back,
// and says what is wrong with each stop, and with each press that keeps or loses the focus.
QStringList walkTabChain(QWidget* window) {
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != window) {
        QTest::keyClick(window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    if (!first || first->window() != window) {
        // Nothing takes the focus: then nothing may look as if it did.
        const QList<QWidget*> left = tabbable(window);
        if (left.isEmpty())
            return {};
        return {QStringLiteral("Tab reaches nothing, yet %1 takes the focus").arg(describe(left.first()))};
    }

    // Round the chain until a stop comes back. A text with links moves from link to link
    // first, so a stop may hold the focus for a few presses; one that keeps it is a trap.
    QStringList faults;
    QList<QWidget*> walked;
    QWidget* stop = first;
    int held = 0;
    for (int press = 0; press < 400 && window && window->isVisible(); ++press) {
        if (walked.isEmpty() || walked.last() != stop) {
            if (walked.contains(stop))
                break;
            walked << stop;
            held = 0;
            const QString fault = faultOf(stop);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1 %2").arg(describe(stop), fault);
        } else if (tabbable(window).size() == 1) {
            break; // the window's only stop: Tab has nowhere else to go
        } else if (++held > 40) {
            faults << QStringLiteral("%1 keeps the focus: Tab never leaves it").arg(describe(stop));
            break;
        }
        QTest::keyClick(stop, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next || next->window() != window) {
            faults << QStringLiteral("Tab in %1 sends the focus out of the window").arg(describe(stop));
            break;
        }
        stop = next;
    }
    QStringList order;
    for (QWidget* w : walked)
        order << describe(w);
    qInfo("%lld stops: %s", qlonglong(walked.size()), qPrintable(order.join(QStringLiteral(", "))));
    return faults;
}

// Shows the window, made active as a user's would be.
bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
}

} // namespace

class TestTabStops : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyStopIsSeen_data();
    void everyStopIsSeen();
    void profileStagesAreSeen_data();
    void profileStagesAreSeen();
    void hiddenStopsAreFound_data();
    void hiddenStopsAreFound();

private:
    std::unique_ptr<reliability::QuietWindowSession> session_;
};

void TestTabStops::init() {
    session_ = std::make_unique<reliability::QuietWindowSession>();
}

void TestTabStops::cleanup() {
    session_.reset();
}

void TestTabStops::everyStopIsSeen_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    const QList<reliability::WindowEntry> list = reliability::windowCatalogue();
    for (int i = 0; i < list.size(); ++i)
        for (Size s : {Size::Opening, Size::Smallest, Size::Maximised})
            QTest::addRow("%s at %s", list[i].name, sizeName(s)) << i << int(s);
}

void TestTabStops::everyStopIsSeen() {
    QFETCH(int, index);
    QFETCH(int, size);
    auto db = session_->fixture().open();
    QWidget opener;
    QPointer<QWidget> window = reliability::windowCatalogue().at(index).make(*db, &opener);
    window->show();
    const QSize opening = window->size();
    const bool resizable = window->minimumSize() != window->maximumSize();
    if (Size(size) != Size::Opening && !resizable) {
        delete window.data();
        QSKIP("the window keeps one size");
    }
    if (Size(size) == Size::Smallest)
        window->resize(window->minimumSize().expandedTo(window->minimumSizeHint()));
    else if (Size(size) == Size::Maximised)
        window->resize(QSize(1366, 700).boundedTo(window->maximumSize()));
    QVERIFY(showActive(window));
    QCoreApplication::processEvents();
    if (!window || !window->isVisible())
        QSKIP("the window closed itself on opening");
    qInfo("%d×%d (opened at %d×%d)", window->width(), window->height(), opening.width(), opening.height());

    const QStringList faults = walkTabChain(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    delete window.data();
}

// The profile window narrows the boxes a stage does not use to nothing: each stage's
// chain must pass them by.
void TestTabStops::profileStagesAreSeen_data() {
    QTest::addColumn<QString>("stage");
    for (const char* stage : {"育龄", "孕妇", "乳母"})
        QTest::newRow(stage) << QString::fromUtf8(stage);
}

void TestTabStops::profileStagesAreSeen() {
    QFETCH(QString, stage);
    auto db = session_->fixture().open();
    QWidget opener;
    const QList<reliability::WindowEntry> list = reliability::windowCatalogue();
    const auto entry = std::find_if(list.begin(), list.end(), [](const reliability::WindowEntry& e) {
        return QByteArray(e.name).startsWith("TForm3 ");
    });
    QVERIFY(entry != list.end());
    std::unique_ptr<QWidget> window(entry->make(*db, &opener));
    QVERIFY(showActive(window.get()));
    auto* stages = testsupport::child<QComboBox>(window.get(), "ComboBox1");
    const int index = stages->findText(stage);
    QVERIFY(index >= 0);
    stages->setCurrentIndex(index);
    emit stages->activated(index); // as the user's pick of the stage
    QCoreApplication::processEvents();
    stages->setFocus();
    const QStringList faults = walkTabChain(window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The checks themselves, on a window built with each way a stop can be lost.
void TestTabStops::hiddenStopsAreFound_data() {
    QTest::addColumn<QRect>("panel");   // in the window
    QTest::addColumn<QRect>("edit");    // in the panel
    QTest::addColumn<bool>("covered");  // a button laid over the edit's middle
    QTest::addColumn<QString>("fault"); // how the report begins, empty when seen
    const QRect whole(0, 0, 300, 200);
    QTest::newRow("in plain sight") << whole << QRect(10, 10, 120, 24) << false << QString();
    QTest::newRow("partly out, still seen") << whole << QRect(250, 10, 120, 24) << false << QString();
    QTest::newRow("no size") << whole << QRect(10, 10, 0, 0) << false << QStringLiteral("shows 0×0");
    QTest::newRow("a sliver") << whole << QRect(10, 10, 120, 2) << false << QStringLiteral("shows 120×2");
    QTest::newRow("beyond the window")
        << whole << QRect(400, 10, 120, 24) << false << QStringLiteral("shows 0×0");
    QTest::newRow("beyond its panel")
        << QRect(0, 0, 100, 100) << QRect(150, 10, 120, 24) << false << QStringLiteral("shows 0×0");
    QTest::newRow("under a button") << whole << QRect(10, 10, 120, 24) << true
                                    << QStringLiteral("is covered by Over");
}

void TestTabStops::hiddenStopsAreFound() {
    QFETCH(QRect, panel);
    QFETCH(QRect, edit);
    QFETCH(bool, covered);
    QFETCH(QString, fault);
    QWidget window;
    window.setFixedSize(300, 200);
    auto* frame = new QWidget(&window);
    frame->setGeometry(panel);
    auto* stop = new QLineEdit(frame);
    stop->setObjectName(QStringLiteral("Stop"));
    stop->setGeometry(edit);
    if (covered) {
        auto* over = new QPushButton(QStringLiteral("遮挡"), &window);
        over->setObjectName(QStringLiteral("Over"));
        over->setGeometry(QRect(frame->mapTo(&window, edit.topLeft()), edit.size()).adjusted(20, 0, -20, 0));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString found = faultOf(stop);
    if (fault.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.startsWith(fault), qPrintable(found));
}

QTEST_MAIN(TestTabStops)
#include "test_tab_stops.moc"
