// Every button of every window shows its whole label on one line: an image button at the
// font it draws with (made smaller down to 12 px where the label is long), a push button
// at the width its style asks for that label. Buttons that draw a glyph are left out.

#include "fixture_store.h"
#include "window_catalogue.h"

#include "gui/widgets/glyph_button.h"
#include "gui/widgets/image_button.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestButtonLabels : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeLabels_data();
    void wholeLabels();

private:
    std::unique_ptr<reliability::QuietWindowSession> session_;
};

void TestButtonLabels::init() {
    session_ = std::make_unique<reliability::QuietWindowSession>();
}

void TestButtonLabels::cleanup() {
    session_.reset();
}

void TestButtonLabels::wholeLabels_data() {
    QTest::addColumn<int>("index");
    const QList<reliability::WindowEntry> list = reliability::windowCatalogue();
    for (int i = 0; i < list.size(); ++i)
        QTest::newRow(list[i].name) << i;
}

void TestButtonLabels::wholeLabels() {
    QFETCH(int, index);
    auto db = session_->fixture().open();
    QWidget opener;
    QPointer<QWidget> window = reliability::windowCatalogue().at(index).make(*db, &opener);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (!window->isVisible())
        QSKIP("the window closed itself on opening");
    QStringList cut;
    int buttons = 0;
    for (const gui::ImageButton* b : window->findChildren<gui::ImageButton*>()) {
        // A glyph's label is its name for the keyboard and the tooltip, never drawn.
        const auto* glyph = qobject_cast<const gui::GlyphButton*>(b);
        if (!b->isVisible() || b->label().isEmpty() || (glyph && glyph->glyph() != gui::Glyph::None))
            continue;
        ++buttons;
        const qreal needed = QFontMetricsF(b->labelFont()).horizontalAdvance(b->label());
        if (needed > b->labelRect().width())
            cut << QStringLiteral("%1 “%2” needs %3 px at %4 px type, has %5")
                       .arg(b->objectName(), b->label())
                       .arg(needed, 0, 'f', 1)
                       .arg(b->labelFont().pixelSize())
                       .arg(b->labelRect().width(), 0, 'f', 1);
    }
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        ++buttons;
        if (b->width() < b->sizeHint().width())
            cut << QStringLiteral("%1 “%2” needs %3 px, has %4")
                       .arg(b->objectName(), b->text())
                       .arg(b->sizeHint().width())
                       .arg(b->width());
    }
    qInfo("%d buttons", buttons);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    delete window.data();
}

QTEST_MAIN(TestButtonLabels)
#include "test_button_labels.moc"
