#pragma once

#include <QDialog>

class QLabel;
class QKeyEvent;
class QPaintEvent;
class QShowEvent;
class QTimer;

namespace gui {

// The small borderless lime strip that reads "请稍等，正在处理......" while long work runs.
// The work starts as soon as the strip has been painted on screen, so the message is
// seen while it runs, and the strip closes itself when the work is done (after a
// failure too): it has no close control, and Esc does not take it away half-way.
class ProgressStrip : public QDialog {
    Q_OBJECT
public:
    ProgressStrip(QWidget* opener, const QSize& size);

private:
    QLabel* Label1;
    // Fires once, right after the first paint, and runs the work.
    QTimer* Timer1;

public:
    // Should no paint ever come (a strip that is never exposed), the work starts this
    // long after the strip was shown, so that it can never hang without a way out.
    static constexpr int kUnexposedStartMs = 1000;

protected:
    // The work, run once; the strip closes after it whether it finished or failed.
    virtual void work() = 0;
    // Shows `text` in place of the waiting message at once, while the work goes on.
    void say(const QString& text);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void start();
    void runOnce();

    bool started_ = false;
};

} // namespace gui
