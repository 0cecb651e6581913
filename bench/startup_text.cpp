// A second yardstick for start-up: the minimal program of startup_minimal.cpp, but its one
// window also shows the texts of the main window (the title, the subtitle, the footer and
// the seven button labels) in the same fonts and sizes. Drawing Chinese text is work no
// window that shows it can skip (the font database, the CJK faces, shaping, glyphs), so
// this is about the least a program can do to show the main window's words. It prints when
// that window has first painted (see startup_probe.h), then leaves.
#include "startup_probe.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The same family the application's theme chooses.
QString chineseFamily() {
    const QStringList families = QFontDatabase::families();
    for (const char* preferred : {"Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "WenQuanYi Micro Hei"}) {
        if (families.contains(QString::fromLatin1(preferred)))
            return QString::fromLatin1(preferred);
    }
    return QApplication::font().family();
}

QFont textFont(int pixelSize, bool bold) {
    static const QString family = chineseFamily();
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

struct Label {
    const char* text;
    int left, top, width, height;
};

// The main window's button labels, where its buttons stand.
constexpr Label kLabels[] = {
    {"个人信息 体格评价", 73, 161, 182, 82}, {"食谱信息管理", 332, 165, 213, 43}, {"食物成分管理", 204, 253, 217, 43},
    {"推荐食谱", 72, 344, 144, 42},         {"系统信息", 379, 343, 144, 41},   {"退出", 660, 471, 104, 54},
    {"客户管理", 600, 165, 160, 43},
};

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(textFont(34, true));
        p.drawText(QRect(60, 36, width() - 120, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Nurelle"));
        p.setFont(textFont(20, false));
        p.drawText(QRect(60, 86, width() - 120, 34), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("育龄 · 孕期 · 哺乳期妇女膳食营养分析"));
        p.setFont(textFont(12, false));
        p.drawText(QRect(60, height() - 40, 520, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("食物成分数据：中国食物成分表 标准版 第6版"));
        for (const Label& l : kLabels) {
            const QRect face = QRect(l.left, l.top, l.width, l.height).adjusted(1, 1, -2, -3);
            p.setFont(textFont(std::clamp(static_cast<int>(face.height() * 0.36), 13, 20), true));
            p.drawText(face.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(l.text));
        }
        if (painted_)
            return;
        painted_ = true;
        QTimer::singleShot(0, this, [] {
            startup_probe::print("painted");
            QApplication::exit(0);
        });
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("minimal with text"));
    window.resize(843, 530);
    window.show();
    return QApplication::exec();
}
