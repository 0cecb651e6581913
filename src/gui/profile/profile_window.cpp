#include "gui/profile/profile_window.h"
#include "gui/profile/weight_gain_window.h"
#include "reports/weight_gain_chart.h"

#include "common/clock.h"
#include "gui/caption.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/profile/profile_words.h"
#include "gui/shell/activity_level_window.h"
#include "gui/theme.h"
#include "gui/widgets/button_table.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "profile/profile_store.h"
#include "reports/charts.h"
#include "reports/report_runner.h"
#include "store/clients.h"
#include "store/database.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

TForm3* Form3 = nullptr;

namespace {

// 保存 sets it and 体格评价 clears it just before each runs the save, which confirms
// only when it is set.
bool saveConfirmation = false;

constexpr const char* kCaption = "档案管理及体格分析-K.7m友情版";

// Rows of the form: the tops of its fields.
constexpr int kRowName = 100;  // 姓名, 活动水平
constexpr int kRowAge = 152;   // 年龄, the weight outside pregnancy (Edit4)
constexpr int kRowHigh = 205;  // 身高, the current weight (Edit5)
constexpr int kRowStage = 258; // 测试阶段, the last menstrual period
constexpr int kRowHeight = 36;

// Left column: labels drawn on the background, controls from here.
constexpr int kLeftLabel = 28;
constexpr int kLeftLabelWidth = 92;
constexpr int kLeftField = 128;
// Right column: the weight and date pictures end where their frames begin.
constexpr int kRightField = 520;

// Widths of the stage-dependent controls when shown.
constexpr int kImage7Width = 113;
constexpr int kImage11Width = 136;
constexpr int kImage8Width = 136;
constexpr int kImage10Width = 201;
constexpr int kPickerWidth = 113;
constexpr int kEditWidth = 121;
constexpr int kFrameWidth = 153;
constexpr int kUnitWidth = 49;

constexpr int kButtonRest = 436;
constexpr int kButtonHover = 433;

void paintFieldFrame(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(gui::theme::kRoseLight, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    p.restore();
}

// A label drawn as a picture beside its control.
class TextPicture : public QWidget {
public:
    TextPicture(const QString& text, Qt::Alignment align, QWidget* parent)
        : QWidget(parent), text_(text), align_(align) {
        setAttribute(Qt::WA_TransparentForMouseEvents); // the background still sees the mouse
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(gui::theme::kText);
        p.setFont(gui::theme::font(16, true));
        p.drawText(rect().adjusted(2, 0, -8, 0), align_ | Qt::AlignVCenter, text_);
    }

private:
    QString text_;
    Qt::Alignment align_;
};

// The frame picture around an edit or the date picker.
class FramePicture : public QWidget {
public:
    explicit FramePicture(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintFieldFrame(p, rect());
    }
};

void drawProfileBackground(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    p.setPen(kRose);
    p.setFont(font(26, true));
    p.drawText(QRect(40, 18, 500, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("个人信息体格评价"));
    p.setPen(QPen(kRoseLight, 2));
    p.drawLine(40, 70, r.width() - 40, 70);

    p.setPen(kText);
    p.setFont(font(16, true));
    auto label = [&](int left, int width, int top, const QString& text) {
        p.drawText(QRect(left, top, width, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    label(kLeftLabel, kLeftLabelWidth, kRowName, QStringLiteral("姓名"));
    label(kLeftLabel, kLeftLabelWidth, kRowAge, QStringLiteral("年龄"));
    label(kLeftLabel, kLeftLabelWidth, kRowHigh, QStringLiteral("身高"));
    label(kLeftLabel, kLeftLabelWidth, kRowStage, QStringLiteral("测试阶段"));
    label(kRightField - 140, 132, kRowName, QStringLiteral("活动水平"));

    // Frames of the name, age and height, and their units.
    paintFieldFrame(p, QRectF(kLeftField, kRowName, 200, kRowHeight));
    paintFieldFrame(p, QRectF(kLeftField, kRowAge, kFrameWidth, kRowHeight));
    paintFieldFrame(p, QRectF(kLeftField, kRowHigh, kFrameWidth, kRowHeight));
    p.setPen(kText);
    p.setFont(font(16, true));
    p.drawText(QRect(kLeftField + kFrameWidth + 8, kRowAge, 40, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("岁"));
    p.drawText(QRect(kLeftField + kFrameWidth + 8, kRowHigh, 40, kRowHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("cm"));

    // What the two actions do, for whoever fills the form for the first time.
    const QRectF note(40, 318, r.width() - 80, 92);
    p.setPen(Qt::NoPen);
    QColor mint = kMint;
    mint.setAlpha(28);
    p.setBrush(mint);
    p.drawRoundedRect(note, 8, 8);
    p.setPen(kText);
    p.setFont(font(13));
    const QStringList lines{
        QStringLiteral("· 保存：计算体质指数，并按测试阶段和活动水平算出每日营养素参考摄入量。"),
        QStringLiteral("· 孕妇请选择末次月经日期，保存时同时算出预产期、孕周和孕期阶段。"),
        QStringLiteral("· 体格评价：保存后评价体质指数，孕妇和乳母另评每周体重变化，并打印体质测试报告。"),
    };
    int top = 330;
    for (const QString& line : lines) {
        p.drawText(QRect(56, top, r.width() - 112, 22), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += 24;
    }
    paintFrame(p, r);
}

// The number boxes refuse only characters that can never be part of a number: anything
// but the digits and the point. Editing keys (Backspace, Delete, the arrows, Home, End),
// shortcuts with Ctrl (select all, copy, paste, cut, undo) and the keys the window answers
// itself (Tab, Enter, Escape) pass, so a typo can be corrected as in any other box. A
// pasted text is not filtered here: the save reads it and names the field if it is not
// a number.
bool numberKeyPasses(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return true;
    for (const QChar c : key.text()) {
        if (c.category() == QChar::Other_Control)
            continue; // Backspace, Tab, Enter, Escape and the like carry control characters
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

} // namespace

TForm3::TForm3(QWidget* opener, store::Database& db)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), db_(db), ADOQuery_gy(db), ADOQxxx(db),
      ADOQuery_pic(db) {
    setObjectName(QStringLiteral("Form3"));
    gui::nameHerInCaption(this, QString::fromUtf8(kCaption), db_);
    setFixedSize(747, 491);
    gui::centerOnScreen(this);

    Image1 = new gui::Picture(this, drawProfileBackground);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto makePicture = [&](const char* name, const QString& text, int width, int top) {
        auto* picture = new TextPicture(text, Qt::AlignRight, this);
        picture->setGeometry(kRightField - width, top, width, kRowHeight);
        return named(picture, name);
    };
    auto makeFrame = [&](const char* name, int top) {
        auto* frame = new FramePicture(this);
        frame->setGeometry(kRightField, top, kFrameWidth, kRowHeight);
        return named(frame, name);
    };
    auto makeUnit = [&](const char* name, int top) {
        auto* unit = new TextPicture(QStringLiteral("kg"), Qt::AlignLeft, this);
        unit->setGeometry(kRightField + kFrameWidth + 6, top, kUnitWidth, kRowHeight);
        return named(unit, name);
    };
    Image7 = makePicture("Image7", QStringLiteral("现体重"), kImage7Width, kRowHigh);
    Image11 = makePicture("Image11", QStringLiteral("孕前体重"), kImage11Width, kRowAge);
    Image8 = makePicture("Image8", QStringLiteral("非孕体重"), kImage8Width, kRowAge);
    Image10 = makePicture("Image10", QStringLiteral("末次月经日期"), kImage10Width, kRowStage);
    Image9 = makeFrame("Image9", kRowAge);
    Image14 = makeFrame("Image14", kRowHigh);
    Image15 = makeFrame("Image15", kRowStage);
    Image12 = makeUnit("Image12", kRowAge);
    Image13 = makeUnit("Image13", kRowHigh);

    const QFont fieldFont = gui::theme::font(16);
    auto makeEdit = [&](const char* name, int left, int top, int width) {
        auto* edit = new QLineEdit(this);
        named(edit, name);
        edit->setFrame(false);
        edit->setFont(fieldFont);
        edit->setGeometry(left, top + 4, width, kRowHeight - 8);
        return edit;
    };
    Edit1 = makeEdit("Edit1", kLeftField + 12, kRowName, 176);
    Edit2 = makeEdit("Edit2", kLeftField + 16, kRowAge, kEditWidth);
    Edit3 = makeEdit("Edit3", kLeftField + 16, kRowHigh, kEditWidth);
    Edit4 = makeEdit("Edit4", kRightField + 16, kRowAge, kEditWidth);
    Edit5 = makeEdit("Edit5", kRightField + 16, kRowHigh, kEditWidth);
    for (QLineEdit* edit : {Edit2, Edit3, Edit4, Edit5}) {
        edit->installEventFilter(this);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false); // typed numbers only
    }

    auto makeList = [&](const char* name, int left, int top, const QStringList& items) {
        auto* list = new QComboBox(this);
        named(list, name);
        list->setFont(fieldFont);
        list->addItems(items);
        list->setGeometry(left, top + 2, kFrameWidth, kRowHeight - 4);
        return list;
    };
    ComboBox1 = makeList("ComboBox1", kLeftField, kRowStage,
                         {QStringLiteral("育龄"), QStringLiteral("孕妇"), QStringLiteral("乳母")});
    ComboBox2 = makeList("ComboBox2", kRightField, kRowName,
                         {QStringLiteral("轻"), QStringLiteral("中"), QStringLiteral("重")});

    // The arrow pictures lie over the lists' own drop-down buttons.
    auto makeArrow = [&](QFrame*& panel, const char* panelName, gui::ImageButton*& arrow,
                         const char* arrowName, QComboBox* list) {
        const gui::DropPanel covered =
            gui::coverDropButton(list, QString::fromLatin1(panelName), QString::fromLatin1(arrowName), 23);
        panel = covered.panel;
        arrow = covered.arrow;
    };
    makeArrow(Panel1, "Panel1", Image20, "Image20", ComboBox1);
    makeArrow(Panel2, "Panel2", Image21, "Image21", ComboBox2);

    DateTimePicker1 = new QDateEdit(this);
    named(DateTimePicker1, "DateTimePicker1");
    DateTimePicker1->setFont(fieldFont);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setFrame(false);
    DateTimePicker1->setGeometry(kRightField + 20, kRowStage + 4, kPickerWidth, kRowHeight - 8);

    auto makeButton = [&](const char* name, const QString& label, int left, int top) {
        auto* button = new gui::ImageButton(label, this);
        named(button, name);
        button->place(left, top, 120, 40);
        button->setHoverTops(kButtonHover, kButtonRest);
        return button;
    };
    Image2 = makeButton("Image2", QStringLiteral("保存(&S)"), 73, kButtonRest);
    Image3 = makeButton("Image3", QStringLiteral("清除(&C)"), 233, kButtonRest);
    Image4 = makeButton("Image4", QStringLiteral("体格评价(&E)"), 393, kButtonRest);
    // The button row is full: 体重增长 sits at the right end of the hints above it, clear of
    // their text. Shown for a pregnancy only.
    WeightGainButton = new gui::ImageButton(QStringLiteral("体重增长(&W)"), this);
    named(WeightGainButton, "WeightGainButton");
    WeightGainButton->place(600, 362, 100, 34);
    WeightGainButton->setHoverTops(359, 362);
    // 退出 first stands two pixels lower and takes its rest top at the first reset.
    Image6 = makeButton("Image6", QStringLiteral("退出(&X)"), 553, 438);

    Image18 = new gui::GlyphButton(gui::Glyph::Close, QStringLiteral("关闭"), this);
    named(Image18, "Image18");
    Image18->place(703, 19, 28, 28);
    Image18->setHoverTops(16, 19);
    Image19 = new gui::GlyphButton(gui::Glyph::Magnifier, QStringLiteral("活动水平标准"), this);
    named(Image19, "Image19");
    Image19->place(kRightField + kFrameWidth + 8, 100, 30, 30);
    Image19->setHoverTops(97, 100);
    Image1->restoresOnMouseMove({Image2, Image3, Image4, WeightGainButton, Image6, Image18, Image19});

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    named(BitBtn1, "BitBtn1");
    BitBtn1->setAutoDefault(false);
    BitBtn1->hide();

    // Beside the heading, clear of the close cross.
    Label_result = new QLabel(this);
    named(Label_result, "Label_result");
    Label_result->setGeometry(290, 22, 400, 40);
    Label_result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_result->setFont(gui::theme::font(15, true));
    {
        QPalette palette = Label_result->palette();
        palette.setColor(QPalette::WindowText, gui::theme::kMint.darker(130));
        Label_result->setPalette(palette);
    }

    // Down the left column, then down the right one, then the actions: the stage comes
    // before the weights because it decides which weights the form asks for. The arrow
    // pictures and the close cross take no focus: the lists open from the keyboard
    // themselves and Esc closes the window.
    for (QWidget* w :
         {static_cast<QWidget*>(Image20), static_cast<QWidget*>(Image21), static_cast<QWidget*>(Image18)})
        w->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget*> tabOrder{
        Edit1, Edit2,           Edit3,  ComboBox1, ComboBox2, Image19,          Edit4,
        Edit5, DateTimePicker1, Image2, Image3,    Image4,    WeightGainButton, Image6};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    gui::connectGuarded(ComboBox1, &QComboBox::activated, this, &TForm3::ComboBox1Change);
    gui::connectGuarded(Image2, &gui::ImageButton::clicked, this, &TForm3::Image2Click);
    gui::connectGuarded(Image3, &gui::ImageButton::clicked, this, &TForm3::Image3Click);
    gui::connectGuarded(Image4, &gui::ImageButton::clicked, this, &TForm3::Image4Click);
    gui::connectGuarded(WeightGainButton, &gui::ImageButton::clicked, this, &TForm3::WeightGainButtonClick);
    gui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    gui::connectGuarded(Image6, &gui::ImageButton::clicked, this, &TForm3::Image6Click);
    gui::connectGuarded(Image18, &gui::ImageButton::clicked, this, &TForm3::Image18Click);
    gui::connectGuarded(Image19, &gui::ImageButton::clicked, this, &TForm3::Image19Click);
    gui::connectGuarded(Image20, &gui::ImageButton::clicked, this, &TForm3::Image20Click);
    gui::connectGuarded(Image21, &gui::ImageButton::clicked, this, &TForm3::Image21Click);

    FormCreate();

    // Anything typed or picked from now on is a change that closing asks about.
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5})
        connect(edit, &QLineEdit::textEdited, this, &TForm3::markChanged);
    for (QComboBox* list : {ComboBox1, ComboBox2})
        connect(list, &QComboBox::activated, this, &TForm3::markChanged);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TForm3::markChanged);
}

namespace {
// A field of the profile row; a NULL when the table holds no row.
store::Field profileField(const store::Query& query, const char* name) {
    if (query.eof())
        return store::Field();
    return query.field(QString::fromLatin1(name));
}
} // namespace

void TForm3::FormCreate() {
    profile::openStoredProfile(ADOQuery_gy);

    Edit1->setText(profileField(ADOQuery_gy, "name").asString());
    Edit2->setText(profileField(ADOQuery_gy, "age").asString());
    Edit3->setText(profileField(ADOQuery_gy, "high").asString());
    const QString stage = profileField(ADOQuery_gy, "csjd").asString();
    // A new client (no stage or activity stored, or a word the lists do not hold) starts
    // at the most common case, 育龄 and 轻.
    ComboBox1->setCurrentIndex(stage == QStringLiteral("孕妇") ? 1 : stage == QStringLiteral("乳母") ? 2 : 0);
    const QString activity = profileField(ADOQuery_gy, "hdsp").asString();
    ComboBox2->setCurrentIndex(activity == QStringLiteral("中")   ? 1
                               : activity == QStringLiteral("重") ? 2
                                                                  : 0);
    const QDate lastPeriod = profileField(ADOQuery_gy, "mcyjrq").asDate();
    // No stored date shows today, the date most often picked or counted back from.
    DateTimePicker1->setDate(lastPeriod.isValid() ? lastPeriod : common::today());

    SetStageLayout();
    // The weights of the profile as stored; from now on the stage changes only the layout.
    Edit4->setText(profileField(ADOQuery_gy, "yltz").asString());
    if (ComboBox1->currentIndex() == 1)
        Edit5->setText(profileField(ADOQuery_gy, "yftz").asString());
    else if (ComboBox1->currentIndex() == 2)
        Edit5->setText(profileField(ADOQuery_gy, "rmtz").asString());
    // The work starts with the name.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm3::SetStageLayout() {
    auto setWidth = [](QWidget* w, int width) { w->resize(width, w->height()); };
    for (QWidget* w :
         {Image11, Image7, Image8, static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), Image10,
          static_cast<QWidget*>(DateTimePicker1), Image9, Image14, Image15, Image12, Image13})
        setWidth(w, 0);
    Image7->move(Image7->x(), kRowHigh);

    // The weights typed stay as they are: picking the stage after typing them, or picking
    // the wrong one first, must not cost the work.
    switch (ComboBox1->currentIndex()) {
    case 0:
        Image7->move(Image7->x(), kRowAge);
        setWidth(Image7, kImage7Width);
        setWidth(Edit4, kEditWidth);
        setWidth(Image9, kFrameWidth);
        setWidth(Image12, kUnitWidth);
        break;
    case 1:
        setWidth(Image11, kImage11Width);
        setWidth(Image7, kImage7Width);
        setWidth(Image10, kImage10Width);
        setWidth(DateTimePicker1, kPickerWidth);
        setWidth(Edit4, kEditWidth);
        setWidth(Edit5, kEditWidth);
        setWidth(Image9, kFrameWidth);
        setWidth(Image14, kFrameWidth);
        setWidth(Image15, kFrameWidth);
        setWidth(Image12, kUnitWidth);
        setWidth(Image13, kUnitWidth);
        break;
    case 2:
        setWidth(Image8, kImage8Width);
        setWidth(Image7, kImage7Width);
        setWidth(Edit4, kEditWidth);
        setWidth(Edit5, kEditWidth);
        setWidth(Image9, kFrameWidth);
        setWidth(Image14, kFrameWidth);
        setWidth(Image12, kUnitWidth);
        setWidth(Image13, kUnitWidth);
        break;
    default:
        break;
    }
    WeightGainButton->setVisible(ComboBox1->currentIndex() == 1);
    // A control the stage does not use is only narrowed to nothing: Tab must pass it by.
    for (QWidget* w :
         {static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(DateTimePicker1)})
        w->setFocusPolicy(w->width() > 0 ? Qt::StrongFocus : Qt::NoFocus);
}

void TForm3::ComboBox1Change() {
    SetStageLayout();
}

bool TForm3::requiredFieldsFilled() {
    using gui::profile::MissingField;
    const auto stage = profile::stageOfItem(ComboBox1->currentIndex());
    auto stopAt = [this, stage](QWidget* w, MissingField field) {
        w->setFocus(Qt::OtherFocusReason);
        gui::MessageBox::warning(this, gui::profile::missingFieldText(field, stage), QStringLiteral("提示"));
        return false;
    };
    // Empty means no text at all: blanks count as content.
    if (Edit1->text().isEmpty())
        return stopAt(Edit1, MissingField::Name);
    // Her name is her name in the client list: no invisible characters, no name longer than
    // one may be, as for 新建 and 重命名 (blanks count, as above).
    if (!Edit1->text().trimmed().isEmpty()) {
        try {
            store::ClientStores::checkedName(Edit1->text(), store::ClientError::Act::Rename);
        } catch (const store::ClientError& e) {
            Edit1->setFocus(Qt::OtherFocusReason);
            gui::MessageBox::warning(this, gui::describeClientError(e), QStringLiteral("提示"));
            return false;
        }
    }
    if (Edit2->text().isEmpty())
        return stopAt(Edit2, MissingField::Age);
    if (Edit3->text().isEmpty())
        return stopAt(Edit3, MissingField::Height);
    if (ComboBox1->currentIndex() < 0)
        return stopAt(ComboBox1, MissingField::Stage);
    if (ComboBox2->currentIndex() < 0)
        return stopAt(ComboBox2, MissingField::Activity);
    if (Edit4->text().isEmpty())
        return stopAt(Edit4, MissingField::Weight);
    const int stageItem = ComboBox1->currentIndex();
    if ((stageItem == 1 || stageItem == 2) && Edit5->text().isEmpty())
        return stopAt(Edit5, MissingField::CurrentWeight);
    return true;
}

std::optional<profile::ProfileSave> TForm3::readForm() {
    profile::ProfileForm form;
    form.name = Edit1->text();
    form.age = Edit2->text();
    form.height = Edit3->text();
    form.weight = Edit4->text();
    form.currentWeight = Edit5->text();
    form.stageItem = ComboBox1->currentIndex();
    form.activityItem = ComboBox2->currentIndex();
    form.lastPeriod = DateTimePicker1->date();

    // Every number is read before anything is written, so a bad one leaves the store as it was.
    const QDate today = common::today();
    auto read = profile::readProfileForm(form, today);
    auto editOf = [this](profile::FormField field) -> QWidget* {
        return field == profile::FormField::Age          ? static_cast<QWidget*>(Edit2)
               : field == profile::FormField::Height     ? Edit3
               : field == profile::FormField::Weight     ? Edit4
               : field == profile::FormField::LastPeriod ? static_cast<QWidget*>(DateTimePicker1)
                                                         : Edit5;
    };
    auto stopAt = [](QWidget* field) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        return std::nullopt;
    };
    if (const auto* problem = std::get_if<profile::FormProblem>(&read)) {
        gui::MessageBox::warning(this, gui::profile::formProblemText(*problem), QStringLiteral("提示"));
        return stopAt(editOf(problem->field));
    }
    profile::ProfileSave save = std::get<profile::ProfileSave>(std::move(read));
    // A height typed in metres, an age with an extra digit or a last period still to come would
    // be stored with absurd intakes and classes: each such value is confirmed first.
    for (const profile::UnusualValue& unusual : profile::unusualValues(save, today)) {
        if (gui::MessageBox::question(this, gui::profile::unusualValueQuestion(unusual)) !=
            gui::MessageBox::Answer::Yes)
            return stopAt(editOf(unusual.field));
    }
    return save;
}

void TForm3::BitBtn1Click() {
    const std::optional<profile::ProfileSave> form = readForm();
    if (!form)
        return;
    profile::writeProfileSave(db_, *form, common::today());
    showSaved(*form);
    if (saveConfirmation)
        gui::MessageBox::information(this, QStringLiteral("数据保存成功！"), QStringLiteral("提示"));
}

void TForm3::showSaved(const profile::ProfileSave& save) {
    changed_ = false;
    Label_result->setText(gui::profile::savedFiguresText(save));
    gui::nameHerInCaption(this, QString::fromUtf8(kCaption), db_);
}

void TForm3::reject() {
    if (changed_) {
        switch (gui::MessageBox::saveQuestion(this, gui::profile::unsavedChangesQuestion())) {
        case gui::MessageBox::Answer::Yes:
            // A save that stops (an empty field, a number it cannot use) keeps the window open
            // at the field, as 保存 does.
            gui::guarded(this, [this] { Image2Click(); });
            if (changed_)
                return;
            break;
        case gui::MessageBox::Answer::No:
            break;
        case gui::MessageBox::Answer::Cancel:
            return;
        }
    }
    QDialog::reject();
}

void TForm3::Image2Click() {
    if (!requiredFieldsFilled())
        return;
    saveConfirmation = true;
    BitBtn1->click();
}

void TForm3::Image3Click() {
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5})
        edit->clear();
    // No stage: the stage-dependent controls stay as they are, now empty.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    DateTimePicker1->setDate(common::today());
    profile::clearProfile(db_);
    // What the form shows is now what the store holds: nothing.
    changed_ = false;
    Label_result->clear();
    gui::nameHerInCaption(this, QString::fromUtf8(kCaption), db_);
}

void TForm3::Image4Click() {
    if (!requiredFieldsFilled())
        return;
    saveConfirmation = false;
    const std::optional<profile::ProfileSave> form = readForm();
    if (!form)
        return;
    // The save and the evaluation of what it stored are one write.
    const profile::PhysiqueResult result = profile::saveAndEvaluate(db_, *form, common::today());
    showSaved(*form);

    profile::openStoredProfile(ADOQxxx);

    saveBmiChart(profile::bmiClassWord(result.bmiClass));
    runPhysiqueReport(result.project);
}

void TForm3::WeightGainButtonClick() {
    if (!requiredFieldsFilled())
        return;
    saveConfirmation = false;
    const std::optional<profile::ProfileSave> form = readForm();
    if (!form)
        return;
    profile::writeProfileSave(db_, *form, common::today());
    showSaved(*form);
    gui::openModal(FormWeightGain, this, db_);
}

void TForm3::saveBmiChart(const QString& classWord) {
    // One bar per lstzpj row, its mark showing the class word; written to the current folder.
    reports::saveBmiBars(db_, classWord);
}

void TForm3::runPhysiqueReport(const QString& project) {
    if (!ADOQxxx.isOpen())
        profile::openStoredProfile(ADOQxxx);
    ADOQxxx.first();
    profile::openPhysiqueRows(ADOQuery_pic);

    reports::ReportRunner runner(this);
    runner.setProjectFile(project);
    runner.setPrintJobTitle(QStringLiteral("体质测试报告"));
    runner.addConnection(QStringLiteral("RvDataSetConnection1"), ADOQuery_pic);
    runner.addConnection(QStringLiteral("RvDataSetConnection2"), ADOQxxx);
    // The pregnant report also judges the weight log by the national recommendation.
    store::Query weightGain(db_);
    if (project == profile::physiqueReportProject(profile::Stage::Pregnant)) {
        reports::prepareWeightGainSection(db_, common::today(), weightGain);
        runner.addConnection(QStringLiteral("RvDataSetConnection3"), weightGain);
    }
    runner.execute();
}

void TForm3::Image6Click() {
    close();
}

void TForm3::Image18Click() {
    close();
}

void TForm3::Image19Click() {
    gui::openModal(Form2, this);
}

void TForm3::Image20Click() {
    ComboBox1->showPopup();
}

void TForm3::Image21Click() {
    ComboBox2->showPopup();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == Edit2 || watched == Edit3 || watched == Edit4 || watched == Edit5)) {
        if (!numberKeyPasses(*static_cast<QKeyEvent*>(event)))
            return true; // the key is dropped
    }
    return QDialog::eventFilter(watched, event);
}
