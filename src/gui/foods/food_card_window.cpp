#include "gui/foods/food_card_window.h"

#include "foods/food_fields.h"
#include "gui/foods/food_widgets.h"
#include "gui/theme.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/schema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

TForm11* Form11 = nullptr;

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 580;
constexpr int kTop = 72;
constexpr int kLineHeight = 40;
constexpr int kColumnLeft[] = {20, 290};
constexpr int kLabelWidth = 86;
constexpr int kEditWidth = 160;

void drawCard(QPainter& p, const QRect& r) {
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
    p.drawLine(r.width() / 2, kTop, r.width() / 2, kTop + foods::kCardColumnLength * kLineHeight - 8);
    paintFrame(p, r);
}

} // namespace

TForm11::TForm11(QWidget* opener, store::Database& db, const QString& foodName)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), ADOQuery_swcf(db) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("食物成份"));
    setFixedSize(kWidth, kHeight);
    gui::centerOnScreen(this);

    Image1 = new gui::Picture(this, drawCard);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const foods::FoodField& f = foods::kFoodFieldTable[static_cast<size_t>(i)];
        const int column = i / foods::kCardColumnLength;
        const int line = i % foods::kCardColumnLength;
        const int left = kColumnLeft[column];
        const int top = kTop + line * kLineHeight;
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        label->setObjectName(QStringLiteral("label_") + QLatin1String(f.field));
        label->setGeometry(left, top, kLabelWidth, 28);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(gui::theme::font(13));

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.editName));
        edit->setGeometry(left + kLabelWidth + 4, top, kEditWidth, 28);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        if (f.numeric)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        DBEdit[static_cast<size_t>(i)] = edit;
    }

    Image2 = new gui::ImageButton(QStringLiteral("确定"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->place((kWidth - 110) / 2, 527, 110, 36);
    Image2->setHoverTops(524, 527);
    Image3 = new gui::foods::CloseMark(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->place(kWidth - 38, 11, 28, 28);
    Image3->setHoverTops(8, 11);
    Image1->restoresOnMouseMove({Image2, Image3});
    connect(Image2, &gui::ImageButton::clicked, this, &TForm11::Image2Click);
    connect(Image3, &gui::ImageButton::clicked, this, &TForm11::Image3Click);

    FormCreate(foodName);
}

// Finds the food by its whole name, as given (no wildcards, not trimmed). No such food
// leaves the card empty.
void TForm11::FormCreate(const QString& foodName) {
    ADOQuery_swcf.close();
    ADOQuery_swcf.setSql(
        QStringLiteral("select * from %1 where foodname=:lskind").arg(QLatin1String(store::schema::kFoods)));
    ADOQuery_swcf.bind(QStringLiteral("lskind"), foodName);
    ADOQuery_swcf.open();
    const bool found = !ADOQuery_swcf.eof();
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const QString field = QString::fromLatin1(foods::kFoodFieldTable[static_cast<size_t>(i)].field);
        QLineEdit* edit = DBEdit[static_cast<size_t>(i)];
        edit->setText(found ? ADOQuery_swcf.field(field).asString() : QString());
        edit->setCursorPosition(0);
        edit->setToolTip(edit->text());
    }
}

void TForm11::Image2Click() {
    close();
}

void TForm11::Image3Click() {
    close();
}
