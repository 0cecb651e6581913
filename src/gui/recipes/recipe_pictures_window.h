#pragma once

#include "diet/recipe_sheet.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

namespace store {
class Database;
}

namespace recipes {

// The picture area: shows its picture at the picture's own size, centred, cut at the
// edges when larger, never scaled. Until a picture is set the window shows through.
class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent);
    const QImage& image() const { return image_; }
    void setImage(const QImage& image);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage image_;
};

} // namespace recipes

// The recommended recipes: the user picks one of 24 titles and sees its picture, read
// from the folder sp beside the executable. A stage menu can be taken into the diet
// record as a new day (记入饮食记录).
class TForm6 : public QDialog {
    Q_OBJECT
public:
    TForm6(QWidget* opener, store::Database& db);

    // The titles in the order the list shows them; each picture file is its title + ".jpg".
    static const QStringList& titles();
    static constexpr int kPictureWidth = 675;
    static constexpr int kPictureHeight = 456;

private:
    gui::Picture* Image2;         // the background
    QComboBox* ComboBox1;         // the titles
    QFrame* Panel1;               // over the list's own button
    gui::Picture* Image3;         // the down arrow on Panel1
    recipes::PictureArea* Image1; // the picture
    gui::ImageButton* Image4;     // the close mark
    QLabel* Label2;               // 双击关闭
    gui::ImageButton* Image5;     // 记入饮食记录: shown for the stage menus only

public:
    // The file the chosen title is read from.
    QString picturePath(const QString& title) const;
    // The menu behind a title, from the sheets built into the program (the sources the
    // pictures were drawn from); null for a title that is not a stage menu.
    const sheets::Sheet* menuOf(const QString& title) const;

    void FormActivate();
    void ComboBox1Change();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image2DblClick();
    void Image1DblClick();
    void Label2DblClick();
    void Label2MouseMove();
    void Label2MouseLeave();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPicture();

    store::Database& db_;
    QHash<QString, sheets::Sheet> menus_; // by title
    QString programFolder_;
    bool activated_ = false;
};

extern TForm6* Form6;
