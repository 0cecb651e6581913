#include "gui/recipes/recipe_pictures_window.h"

#include "common/paths.h"
#include "diet/menu_import.h"
#include "gui/diet/diet_words.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/glyph_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

TForm6* Form6 = nullptr;

namespace recipes {

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureArea::setImage(const QImage& image) {
    image_ = image;
    update();
}

void PictureArea::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    // Centred at its own size: a larger picture loses equal margins on both sides.
    const QPoint topLeft((width() - image_.width()) / 2, (height() - image_.height()) / 2);
    painter.drawImage(topLeft, image_);
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace recipes

namespace {

constexpr int kWindowWidth = 715;
constexpr int kWindowHeight = 560;
constexpr int kPictureLeft = 20;
constexpr int kPictureTop = 58;
constexpr int kCloseRestTop = -4;
constexpr int kCloseHoverTop = -7;
const QColor kLabelBlue(0, 0, 255);
const QColor kLabelLime(0, 255, 0);
constexpr int kImportTop = kPictureTop + TForm6::kPictureHeight + 7;
constexpr int kImportHoverTop = kImportTop - 3;

// The menus among the sheets built into the program, by title. The build already refused
// any sheet that does not read, so a sheet that fails here is only left out.
QHash<QString, sheets::Sheet> builtInMenus() {
    QHash<QString, sheets::Sheet> menus;
    QDirIterator it(QStringLiteral(":/recipe_sheets"), {QStringLiteral("*.txt")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            sheets::Sheet sheet = sheets::parseSheet(file.readAll(), file.fileName());
            if (sheet.isMenu())
                menus.insert(sheet.title, std::move(sheet));
        } catch (const sheets::SheetError& e) {
            qWarning("recipe sheet left out: %s", e.what());
        }
    }
    return menus;
}

void drawBackground(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    paintBand(p, QRect(0, 0, r.width(), 48));
    p.setPen(Qt::white);
    p.setFont(font(17, true));
    p.drawText(QRect(20, 0, 140, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("各阶段适用食谱"));
    // A thin frame around the picture area.
    p.setPen(QPen(kRoseLight, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(
        QRect(kPictureLeft - 1, kPictureTop - 1, TForm6::kPictureWidth + 1, TForm6::kPictureHeight + 1));
    paintFrame(p, r);
}

void drawArrow(QPainter& p, const QRect& r) {
    p.fillRect(r, gui::theme::kRose);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c = QRectF(r).center();
    p.drawPolygon(QPolygonF{c + QPointF(-5, -2.5), c + QPointF(5, -2.5), c + QPointF(0, 3.5)});
}

} // namespace

const QStringList& TForm6::titles() {
    static const QStringList list{
        QStringLiteral("育龄妇女食谱1"),
        QStringLiteral("育龄妇女食谱2"),
        QStringLiteral("孕早期食谱（1-3个月）"),
        QStringLiteral("孕中期食谱1（4-6个月）"),
        QStringLiteral("孕中期食谱2（4-6个月）"),
        QStringLiteral("孕后期食谱1（7-9个月）"),
        QStringLiteral("孕后期食谱2（7-9个月）"),
        QStringLiteral("乳母食谱1"),
        QStringLiteral("乳母食谱2"),
        QStringLiteral("乳母食谱3"),
        QStringLiteral("乳母食谱4"),
        QStringLiteral("乳母食谱5"),
        QStringLiteral("妊娠呕吐药膳"),
        QStringLiteral("妊娠肿胀药膳"),
        QStringLiteral("胎动不安药膳"),
        QStringLiteral("胎位不正药膳"),
        QStringLiteral("妊娠子痫药膳"),
        QStringLiteral("妊娠杂症药膳1"),
        QStringLiteral("妊娠杂症药膳2"),
        QStringLiteral("妊娠杂症药膳3"),
        QStringLiteral("产后缺乳药膳"),
        QStringLiteral("孕妇保健药膳"),
        QStringLiteral("孕妇、乳母每日食物品种摄入量"),
        QStringLiteral("膳食营养状况评价"),
    };
    return list;
}

TForm6::TForm6(QWidget* opener, store::Database& db)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), db_(db), menus_(builtInMenus()) {
    // FormCreate: the folder of the read-only data (the executable's when portable), once.
    programFolder_ = common::resourcesDir();
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("推荐食谱"));
    setFixedSize(kWindowWidth, kWindowHeight);
    gui::centerOnScreen(this);

    Image2 = new gui::Picture(this, drawBackground);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(rect());

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false); // pick only
    ComboBox1->addItems(titles());
    ComboBox1->setMaxVisibleItems(24);
    ComboBox1->setGeometry(168, 11, 300, 26);

    // The arrow panel lies over the list's own button.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(ComboBox1->x() + ComboBox1->width() - 24, ComboBox1->y() + 1, 23,
                        ComboBox1->height() - 2);
    Image3 = new gui::Picture(Panel1, drawArrow);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(Panel1->rect());
    Image3->setCursor(Qt::PointingHandCursor);

    Image1 = new recipes::PictureArea(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);

    Label2 = new QLabel(QStringLiteral("双击关闭"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(gui::theme::font(13, true));
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    Label2->setMouseTracking(true);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setGeometry(kWindowWidth - 20 - 90, kPictureTop + kPictureHeight + 12, 90, 22);
    Label2MouseLeave(); // blue until the mouse comes
    Label2->installEventFilter(this);

    Image4 = new gui::GlyphButton(gui::Glyph::Close, QStringLiteral("关闭"), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->place(kWindowWidth - 40, kCloseRestTop, 34, 34);
    Image4->setHoverTops(kCloseHoverTop, kCloseRestTop);
    Image4->setToolTip(QStringLiteral("关闭"));

    Image5 = new gui::ImageButton(QStringLiteral("记入饮食记录"), this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->place(kPictureLeft, kImportTop, 150, 34);
    Image5->setHoverTops(kImportHoverTop, kImportTop);
    Image5->setToolTip(QStringLiteral("把这份食谱的食物和重量作为新的一天记入饮食记录"));
    Image5->hide(); // until a menu is chosen

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm6::ComboBox1Change);
    connect(Image3, &gui::Picture::clicked, this, &TForm6::Image3Click);
    connect(Image4, &gui::ImageButton::clicked, this, &TForm6::Image4Click);
    gui::connectGuarded(Image5, &gui::ImageButton::clicked, this, &TForm6::Image5Click);
    connect(Image2, &gui::Picture::doubleClicked, this, &TForm6::Image2DblClick);
    connect(Image1, &recipes::PictureArea::doubleClicked, this, &TForm6::Image1DblClick);
    Image2->restoresOnMouseMove({Image4, Image5});
}

const sheets::Sheet* TForm6::menuOf(const QString& title) const {
    const auto it = menus_.constFind(title.trimmed());
    return it == menus_.constEnd() ? nullptr : &it.value();
}

QString TForm6::picturePath(const QString& title) const {
    return QDir(programFolder_).filePath(QStringLiteral("sp/") + title.trimmed() + QStringLiteral(".jpg"));
}

void TForm6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first time the window comes up, like the activation of a freshly opened window;
    // an error box closing over it must not load the picture again.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TForm6::FormActivate() {
    {
        const QSignalBlocker quiet(ComboBox1); // choosing the first entry here is not a change
        ComboBox1->setCurrentIndex(0);
    }
    loadPicture();
}

void TForm6::ComboBox1Change() {
    loadPicture();
}

void TForm6::loadPicture() {
    // The button belongs to the chosen title, whether or not its picture loads.
    Image5->setVisible(menuOf(ComboBox1->currentText()) != nullptr);
    const QString path = picturePath(ComboBox1->currentText());
    // The extension picks the decoder, as the files are named: a file that is not a JPEG
    // is refused, not guessed at.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        const QString reason =
            QFileInfo::exists(path)
                ? QStringLiteral("不是可以读取的 JPEG 图片（%1）").arg(reader.errorString())
                : QStringLiteral("文件不存在");
        // The picture shown before stays.
        gui::MessageBox::error(
            this,
            QStringLiteral("无法载入推荐食谱图片：\n%1\n%2").arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    Image1->setImage(image);
}

void TForm6::Image3Click() {
    ComboBox1->showPopup();
}

void TForm6::Image4Click() {
    close();
}

void TForm6::Image5Click() {
    const QString title = ComboBox1->currentText().trimmed();
    const sheets::Sheet* menu = menuOf(title);
    if (!menu)
        return;
    const diet::MenuImport result = diet::importMenuAsDay(db_, *menu);
    const QString message = gui::diet::menuImportText(result, title);
    if (result.written())
        gui::MessageBox::information(this, message, QStringLiteral("提示"));
    else
        gui::MessageBox::warning(this, message, QStringLiteral("提示"));
}

void TForm6::Image2DblClick() {
    close();
}

void TForm6::Image1DblClick() {
    close();
}

void TForm6::Label2DblClick() {
    close();
}

void TForm6::Label2MouseMove() {
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, kLabelLime);
    Label2->setPalette(palette);
}

void TForm6::Label2MouseLeave() {
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, kLabelBlue);
    Label2->setPalette(palette);
}

bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label2) {
        switch (event->type()) {
        case QEvent::MouseMove:
            Label2MouseMove();
            break;
        case QEvent::Leave:
            Label2MouseLeave();
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Label2DblClick();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
