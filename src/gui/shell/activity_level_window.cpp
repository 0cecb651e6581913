#include "gui/shell/activity_level_window.h"

#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"

#include <QFontMetrics>
#include <QPainter>

TForm2* Form2 = nullptr;

namespace {

struct ActivityRow {
    const char* level;
    const char* time;
    const char* work;
    const char* index;
};

constexpr ActivityRow kRows[] = {
    {"轻", "75%时间坐或站立\n25%时间站着活动",
     "办公室工作、修理电器钟表、售货员、酒店服务员、化学实验操作、讲课等", "1.56"},
    {"中", "25%时间坐或站立\n75%时间特殊职业活动", "学生日常活动、机动车驾驶、电工安装、车床操作、金工切割等",
     "1.64"},
    {"重", "40%时间坐或站立\n60%时间特殊职业活动", "非机械化农业劳动、炼钢、舞蹈、体育运动、装卸、采矿等",
     "1.82"},
};

// The examples as lines that break only between two examples (after a 、), so that no
// word such as 体育运动 is split over two lines.
QString breakBetweenExamples(const QString& text, const QFontMetrics& fm, int width) {
    QStringList items = text.split(QChar(0x3001));
    QStringList lines;
    QString line;
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items[i] + (i + 1 < items.size() ? QString(QChar(0x3001)) : QString());
        if (!line.isEmpty() && fm.horizontalAdvance(line + item) > width) {
            lines << line;
            line.clear();
        }
        line += item;
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

// The table ends where the 退出 button below it ends (488 + 104).
constexpr int kLeft = 20;
constexpr int kWidths[] = {70, 165, 248, 89};
constexpr int kHeaderTop = 56;
constexpr int kHeaderHeight = 34;
constexpr int kRowHeight = 62;
constexpr int kWorkTextWidth = kWidths[2] - 12;

QString workText(int row) {
    return breakBetweenExamples(QString::fromUtf8(kRows[row].work), QFontMetrics(gui::theme::font(12)),
                                kWorkTextWidth);
}

void drawActivityTable(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    p.setPen(kRose);
    p.setFont(font(20, true));
    p.drawText(QRect(0, 12, r.width(), 34), Qt::AlignCenter, QStringLiteral("中国成人活动水平分级"));

    const int left = kLeft;
    const auto& widths = kWidths;
    const int headerTop = kHeaderTop;
    const int headerHeight = kHeaderHeight;
    const int rowHeight = kRowHeight;
    const QStringList headers{QStringLiteral("活动水平"), QStringLiteral("职业工作时间分配"),
                              QStringLiteral("工作内容举例"), QStringLiteral("体力活动水平\n(PAL)")};
    int tableWidth = 0;
    for (int w : widths)
        tableWidth += w;

    p.fillRect(QRect(left, headerTop, tableWidth, headerHeight), kRose);
    for (int i = 0; i < 3; ++i) {
        if (i % 2 == 1)
            p.fillRect(QRect(left, headerTop + headerHeight + i * rowHeight, tableWidth, rowHeight),
                       kGridAlternate);
    }

    auto cell = [&](int column, int top, int height, const QString& text, const QColor& color, int pixelSize,
                    bool bold, int align) {
        int x = left;
        for (int c = 0; c < column; ++c)
            x += widths[c];
        p.setPen(color);
        p.setFont(font(pixelSize, bold));
        p.drawText(QRect(x + 6, top, widths[column] - 12, height), align | Qt::TextWordWrap, text);
    };
    for (int c = 0; c < 4; ++c)
        cell(c, headerTop, headerHeight, headers[c], Qt::white, c == 3 ? 11 : 13, true, Qt::AlignCenter);
    for (int i = 0; i < 3; ++i) {
        const int top = headerTop + headerHeight + i * rowHeight;
        const ActivityRow& row = kRows[i];
        cell(0, top, rowHeight, QString::fromUtf8(row.level), kRose, 18, true, Qt::AlignCenter);
        cell(1, top, rowHeight, QString::fromUtf8(row.time), kText, 12, false,
             Qt::AlignVCenter | Qt::AlignLeft);
        cell(2, top, rowHeight, workText(i), kText, 12, false, Qt::AlignVCenter | Qt::AlignLeft);
        cell(3, top, rowHeight, QString::fromUtf8(row.index), kText, 15, true, Qt::AlignCenter);
    }

    // Grid lines.
    p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    const int bottom = headerTop + headerHeight + 3 * rowHeight;
    for (int i = 0; i <= 3; ++i) {
        const int y = headerTop + headerHeight + i * rowHeight;
        p.drawLine(left, y, left + tableWidth, y);
    }
    int x = left;
    p.drawLine(x, headerTop, x, bottom);
    for (int w : widths) {
        x += w;
        p.drawLine(x, headerTop, x, bottom);
    }
    p.drawLine(left, headerTop, left + tableWidth, headerTop);

    p.setPen(kText);
    p.setFont(font(11));
    p.drawText(QRect(left, bottom + 6, 440, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("双击表格或点击“退出”关闭"));
    paintFrame(p, r);
}

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("活动水平标准"));
    setFixedSize(619, 330);
    gui::centerOnScreen(this);

    Image1 = new gui::Picture(this, drawActivityTable);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    Image2 = new gui::ImageButton(QStringLiteral("退出"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->place(488, 291, 104, 32);

    connect(Image1, &gui::Picture::doubleClicked, this, &TForm2::Image1DblClick);
    connect(Image2, &gui::ImageButton::clicked, this, &TForm2::Image2Click);
}

void TForm2::Image1DblClick() {
    close();
}

void TForm2::Image2Click() {
    close();
}

QRect TForm2::tableRect() {
    int width = 0;
    for (int w : kWidths)
        width += w;
    return QRect(kLeft, kHeaderTop, width, kHeaderHeight + 3 * kRowHeight);
}

QStringList TForm2::workLines(int row) {
    return workText(row).split(QLatin1Char('\n'));
}

int TForm2::workTextWidth() {
    return kWorkTextWidth;
}
