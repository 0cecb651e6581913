#pragma once

#include <QDialog>

class QLabel;
class QKeyEvent;

namespace gui {

// The small borderless lime strip that reads "请稍等，正在处理......" while long work runs.
// It has no close control: the work closes it when done (finish()), after a failure too,
// and Esc does not take it away half-way.
class ProgressStrip : public QDialog {
    Q_OBJECT
public:
    ProgressStrip(QWidget* opener, const QSize& size);

    QLabel* Label1;

protected:
    // The strip's own way out, at the end of the work.
    void finish();
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace gui
