#include "gui/shell/about_window.h"

#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"

#include <QLabel>
#include <QPainter>

TForm9* Form9 = nullptr;

namespace {

void drawAbout(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    paintBand(p, QRect(0, 0, r.width(), 96));
    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRect(0, 14, r.width(), 44), Qt::AlignCenter, QStringLiteral("Nurelle"));
    p.setFont(font(14));
    p.drawText(QRect(0, 58, r.width(), 26), Qt::AlignCenter, QStringLiteral("孕产期妇女膳食营养分析"));

    p.setPen(kText);
    p.setFont(font(13));
    p.drawText(QRect(34, 112, r.width() - 68, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("版本 2.5V-K.7m 友情版"));
    p.drawText(QRect(34, 136, r.width() - 68, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("适用于育龄妇女、孕妇和乳母"));
    p.drawText(QRect(34, 160, r.width() - 68, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("食物成分：中国食物成分表 标准版 第6版"));
    p.setPen(QPen(kRoseLight, 1));
    p.drawLine(34, 200, r.width() - 34, 200);
}

} // namespace

TForm9::TForm9(QWidget* parent, const common::Config& config)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    // FormCreate
    setObjectName(QStringLiteral("Form9"));
    setFixedSize(342, 260);
    gui::centerOnScreen(this);
    const QString web = config.value(common::Config::Key::WebAddress);
    const QString phone = config.value(common::Config::Key::Telephone);
    setWindowTitle(QStringLiteral("网址：") + web + QLatin1Char(' ') + QStringLiteral("电话：") + phone);

    Image1 = new gui::Picture(this, drawAbout);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    Label1 = new QLabel(QStringLiteral("网址：") + web, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("电话：") + phone, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    int top = 214;
    for (QLabel* label : {Label1, Label2}) {
        label->setGeometry(34, top, 159, 16);
        label->setFont(gui::theme::font(13));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAttribute(Qt::WA_TransparentForMouseEvents); // the picture still sees the mouse
        top += 16;
    }

    Image2 = new gui::ImageButton(QStringLiteral("确定"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->place(228, 209, 84, 34);
    Image2->setHoverTops(206, 209);
    Image1->restoresOnMouseMove({Image2});
    connect(Image2, &gui::ImageButton::clicked, this, &TForm9::Image2Click);
}

void TForm9::Image2Click() {
    close();
}
