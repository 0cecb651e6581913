#pragma once

#include <QDialog>

class QTimer;

namespace gui {
class Picture;
}

// The splash: a borderless picture shown for 2800 ms, or until it is clicked.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowMs = 2800;

    explicit TForm5(QWidget* parent = nullptr);

private:
    gui::Picture* Image1;
    QTimer* Timer1;

public:
    void Timer1Timer();
    void Image1Click();

protected:
    // Escape skips the splash like a click; only closing the window ends the program.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish();
};

extern TForm5* Form5;
