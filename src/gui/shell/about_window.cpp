#include "gui/shell/about_window.h"

#include "common/command_line.h"
#include "gui/error_guard.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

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
               QStringLiteral("版本 %1V-K.7m 友情版").arg(common::applicationVersion()));
    p.drawText(QRect(34, 136, r.width() - 68, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("适用于育龄妇女、孕妇和乳母"));
    p.drawText(QRect(34, 160, r.width() - 68, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("食物成分：中国食物成分表 标准版 第6版"));
    p.setPen(QPen(kRoseLight, 1));
    p.drawLine(34, 200, r.width() - 34, 200);
}

// The labels may grow to the right up to the 确定 button.
constexpr int kLabelLeft = 34;
constexpr int kLabelMaxWidth = 188;
constexpr int kLabelLineHeight = 16;
constexpr int kLabelsLowest = 256; // the window is 260 high

// A setting's text in lines no wider than `width`: each line of the text, broken between
// words (at blanks and at 、，；/) when too wide. A single word that is still too wide
// ends in "…" at a whole character, never cut through a glyph. Lines after the first
// start under the text that follows the label's "网址：" or "电话：".
QStringList fitLines(const QString& text, const QFontMetrics& fm, int width) {
    const QString indent(3, QChar(0x3000));
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QStringList words;
        QString word;
        for (const QChar c : paragraph) {
            word += c;
            if (c == QLatin1Char(' ') || c == QChar(0x3001) || c == QChar(0xFF0C) || c == QChar(0xFF1B) ||
                c == QLatin1Char('/')) {
                words << word;
                word.clear();
            }
        }
        if (!word.isEmpty() || words.isEmpty())
            words << word;
        QString line = lines.isEmpty() ? QString() : indent;
        for (const QString& w : words) {
            if (!line.trimmed().isEmpty() && fm.horizontalAdvance(line + w.trimmed()) > width) {
                lines << line.trimmed().prepend(lines.isEmpty() ? QString() : indent);
                line = indent;
            }
            line += w;
        }
        lines << line.trimmed().prepend(lines.isEmpty() ? QString() : indent);
    }
    for (QString& line : lines)
        line = fm.elidedText(line, Qt::ElideRight, width);
    return lines;
}

// Sizes the label to its lines: one line keeps the usual 16 px; more lines take the font's
// line spacing each.
void fitLabel(QLabel* label, const QString& text) {
    const QFontMetrics fm(label->font());
    const QStringList lines = fitLines(text, fm, kLabelMaxWidth);
    // A shortened address can still be read whole in the window's caption.
    label->setText(lines.join(QLatin1Char('\n')));
    int width = 159;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line) + 2);
    const int height = lines.size() == 1 ? kLabelLineHeight : int(lines.size()) * fm.lineSpacing();
    label->resize(std::min(width, kLabelMaxWidth), height);
}

} // namespace

TForm9::TForm9(QWidget* parent, const common::Config& config, std::function<bool()> setPassword)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      setPassword_(std::move(setPassword)) {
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
    for (QLabel* label : {Label1, Label2}) {
        label->setFont(gui::theme::font(13));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAttribute(Qt::WA_TransparentForMouseEvents); // the picture still sees the mouse
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    fitLabel(Label1, Label1->text());
    fitLabel(Label2, Label2->text());
    // At 214 and 230 as usual; a label of several lines lifts both so that all its lines
    // stay inside the window.
    const int lift = std::max(0, 230 + Label2->height() - kLabelsLowest);
    Label2->move(kLabelLeft, 230 - lift);
    Label1->move(kLabelLeft, 230 - lift - Label1->height());

    Image2 = new gui::ImageButton(QStringLiteral("确定"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->place(228, 209, 84, 34);
    Image2->setHoverTops(206, 209);
    Image1->restoresOnMouseMove({Image2});
    connect(Image2, &gui::ImageButton::clicked, this, &TForm9::Image2Click);

    // The state of the data's password under the program's lines, above the rule, and the
    // way to change it at the right of the version.
    LabelDefaultPassword = new QLabel(QStringLiteral("数据正在使用默认密码"), this);
    LabelDefaultPassword->setObjectName(QStringLiteral("LabelDefaultPassword"));
    LabelDefaultPassword->setFont(gui::theme::font(12, true));
    LabelDefaultPassword->setStyleSheet(QStringLiteral("color: #b03a48;"));
    LabelDefaultPassword->setGeometry(34, 183, 200, 16);
    LabelDefaultPassword->setVisible(config.usesDeliveredPassword());
    ButtonSetPassword = new QPushButton(QStringLiteral("设置密码"), this);
    ButtonSetPassword->setObjectName(QStringLiteral("ButtonSetPassword"));
    ButtonSetPassword->setGeometry(228, 110, 84, 24);
    ButtonSetPassword->setEnabled(bool(setPassword_));
    gui::connectGuarded(ButtonSetPassword, &QPushButton::clicked, this, &TForm9::setPasswordClick);
}

void TForm9::setPasswordClick() {
    if (!setPassword_)
        return;
    if (setPassword_())
        LabelDefaultPassword->hide(); // her own password from now on
}

void TForm9::Image2Click() {
    close();
}
