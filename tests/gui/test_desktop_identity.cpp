#include "gui/application.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An icon theme folder with a nurelle icon of one plain colour at 48 px, so that the icon
// the program takes can be told from its own copy.
void writeTheme(const QString& root, QColor colour) {
    const QString theme = root + QStringLiteral("/hicolor");
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/48x48/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
    index.close();
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(theme + QStringLiteral("/48x48/apps/nurelle.png")));
}

QColor centre(const QIcon& icon, int size) {
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestDesktopIdentity : public QObject {
    Q_OBJECT
private slots:
    void nameAndIcon_data();
    void nameAndIcon();
};

void TestDesktopIdentity::nameAndIcon_data() {
    QTest::addColumn<bool>("themeHasIcon");
    QTest::newRow("the theme's icon") << true;
    QTest::newRow("no icon in the theme: the program's own") << false;
}

void TestDesktopIdentity::nameAndIcon() {
    QFETCH(bool, themeHasIcon);
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    const QColor themeColour(0, 200, 0);
    if (themeHasIcon)
        writeTheme(themes.path(), themeColour);
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QGuiApplication::setDesktopFileName(QString());
    QGuiApplication::setWindowIcon(QIcon());

    gui::useDesktopIdentity();

    // The menu entry is nurelle.desktop: the name without its suffix.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("nurelle"));
    const QIcon icon = QGuiApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QColor seen = centre(icon, 48);
    if (themeHasIcon) {
        QCOMPARE(seen, themeColour);
    } else {
        // The menu icon: a bowl on the program's rose. Every size a task bar or a
        // window switcher asks for is drawn, not scaled from one picture.
        QVERIFY2(seen.alpha() == 255 && seen != themeColour, qPrintable(seen.name()));
        for (const int size : {16, 32, 48, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // The rounded corner is see-through, the middle is not.
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(image.pixelColor(size / 2, size / 6).alpha(), 255);
        }
    }
}

QTEST_MAIN(TestDesktopIdentity)
#include "test_desktop_identity.moc"
