#include "gui/foods/food_card_window.h"

#include "foods/food_fields.h"
#include "foods/food_kinds.h"
#include "foods/food_search.h"
#include "gui/foods/food_widgets.h"
#include "gui/theme.h"
#include "gui/widgets/glyph_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

TForm11* Form11 = nullptr;

namespace {

constexpr int kMinWidth = 640;
constexpr int kHeight = 580;
constexpr int kTop = 72;
constexpr int kLineHeight = 40;
constexpr int kMargin = 20;
constexpr int kColumnGap = 24;
constexpr int kEditWidth = 140;
constexpr int kEditPadding = 14; // the edit's frame and text margins
constexpr int kMaxNameWidth = 560;

// `between`: where the line between the two columns stands.
void drawCard(QPainter& p, const QRect& r, int between) {
    using namespace gui::theme;
    paintBand(p, QRect(0, 0, r.width(), 52));
    p.setPen(Qt::white);
    p.setFont(font(22, true));
    p.drawText(QRect(24, 8, 300, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物成份"));
    p.setFont(font(12));
    p.drawText(QRect(150, 8, 330, 36), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("每 100 克可食部含量"));
    // A light line between the two columns.
    p.setPen(QPen(QColor(0xF0, 0xC8, 0xD3), 1));
    p.drawLine(between, kTop, between, kTop + foods::kCardColumnLength * kLineHeight - 8);
    paintFrame(p, r);
}

} // namespace

TForm11::TForm11(QWidget* opener, store::Database& db, const QString& foodName)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), ADOQuery_swcf(db) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("食物成份"));
    setFixedSize(kMinWidth, kHeight);

    Image1 = new gui::Picture(this, [this](QPainter& p, const QRect& r) { drawCard(p, r, columnGap_); });
    Image1->setObjectName(QStringLiteral("Image1"));

    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const foods::FoodField& f = foods::kFoodFieldTable[static_cast<size_t>(i)];
        auto* label = new QLabel(foods::cardLabel(f), this);
        label->setObjectName(QStringLiteral("label_") + QLatin1String(f.field));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(gui::theme::font(13));
        labels_[static_cast<size_t>(i)] = label;

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.editName));
        edit->setReadOnly(true); // tab reaches it to select and copy, nothing more
        if (f.numeric)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        DBEdit[static_cast<size_t>(i)] = edit;
    }

    Label_source = new QLabel(QStringLiteral("数据来源：较早版本"), this);
    Label_source->setObjectName(QStringLiteral("Label_source"));
    Label_source->setFont(gui::theme::font(12));
    Label_source->setToolTip(QStringLiteral("此食物的成分取自食物成分表的较早版本"));
    Label_source->hide();

    Image2 = new gui::ImageButton(QStringLiteral("确定"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new gui::GlyphButton(gui::Glyph::Close, QStringLiteral("关闭"), this);
    Image3->setToolTip(QStringLiteral("关闭"));
    Image3->setObjectName(QStringLiteral("Image3"));
    Image1->restoresOnMouseMove({Image2, Image3});
    connect(Image2, &gui::ImageButton::clicked, this, &TForm11::Image2Click);
    connect(Image3, &gui::ImageButton::clicked, this, &TForm11::Image3Click);

    FormCreate(foodName);
    layOut();
    gui::centerOnScreen(this);

    // The values in reading order, left column then right, then the buttons.
    QList<QWidget*> order;
    for (QLineEdit* edit : DBEdit)
        order << edit;
    order << Image2 << Image3;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Two columns of label and value. The name's edit is as wide as the name needs (up to a
// limit), so a long name shows whole; the card grows with it.
void TForm11::layOut() {
    const QLineEdit* nameEdit = DBEdit[1];
    const int nameWidth = QFontMetrics(nameEdit->font()).horizontalAdvance(nameEdit->text()) + kEditPadding;
    const int leftEdit = std::clamp(nameWidth, kEditWidth, kMaxNameWidth);
    // The labels are as wide as the longest ("维生素B1（毫克）：" and the like).
    int labelWidth = 0;
    for (const QLabel* label : labels_)
        labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    const int columnLeft[] = {kMargin, kMargin + labelWidth + 4 + leftEdit + kColumnGap};
    const int editWidth[] = {leftEdit, kEditWidth};
    columnGap_ = columnLeft[1] - kColumnGap / 2;
    const int width = std::max(kMinWidth, columnLeft[1] + labelWidth + 4 + kEditWidth + kMargin);
    setFixedSize(width, kHeight);
    Image1->setGeometry(rect());
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const int column = i / foods::kCardColumnLength;
        const int top = kTop + (i % foods::kCardColumnLength) * kLineHeight;
        labels_[static_cast<size_t>(i)]->setGeometry(columnLeft[column], top, labelWidth, 28);
        DBEdit[static_cast<size_t>(i)]->setGeometry(columnLeft[column] + labelWidth + 4, top,
                                                    editWidth[column], 28);
    }
    Label_source->setGeometry(kMargin, 527, 240, 36);
    Image2->place((width - 110) / 2, 527, 110, 36);
    Image2->setHoverTops(524, 527);
    Image3->place(width - 38, 11, 28, 28);
    Image3->setHoverTops(8, 11);
}

// Finds the food by its whole name, as given (no wildcards, not trimmed). No such food
// leaves the card empty.
void TForm11::FormCreate(const QString& foodName) {
    foods::openFoodByName(ADOQuery_swcf, foodName);
    const bool found = !ADOQuery_swcf.eof();
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const QString field = QString::fromLatin1(foods::kFoodFieldTable[static_cast<size_t>(i)].field);
        QLineEdit* edit = DBEdit[static_cast<size_t>(i)];
        edit->setText(found ? ADOQuery_swcf.field(field).asString() : QString());
        edit->setCursorPosition(0);
        edit->setToolTip(edit->text());
    }
    // Where the values come from, for the foods the older edition of the tables supplies.
    Label_source->setVisible(
        found && foods::fromEarlierEdition(ADOQuery_swcf.field(QStringLiteral("foodid")).asString(),
                                           ADOQuery_swcf.field(QStringLiteral("foodname")).asString()));
}

void TForm11::Image2Click() {
    close();
}

void TForm11::Image3Click() {
    close();
}
