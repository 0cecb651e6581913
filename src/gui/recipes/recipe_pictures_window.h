#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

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
// from the folder sp beside the executable.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* opener);

    // The titles in the order the list shows them; each picture file is its title + ".jpg".
    static const QStringList& titles();
    static constexpr int kPictureWidth = 675;
    static constexpr int kPictureHeight = 456;

    gui::Picture* Image2;         // the background
    QComboBox* ComboBox1;         // the titles
    QFrame* Panel1;               // over the list's own button
    gui::Picture* Image3;         // the down arrow on Panel1
    recipes::PictureArea* Image1; // the picture
    gui::ImageButton* Image4;     // the close mark
    QLabel* Label2;               // 双击关闭

    // The file the chosen title is read from.
    QString picturePath(const QString& title) const;

    void FormActivate();
    void ComboBox1Change();
    void Image3Click();
    void Image4Click();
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

    QString programFolder_;
    bool activated_ = false;
};

extern TForm6* Form6;
