#include "gui/window_size.h"

#include "common/window_sizes.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gui {

void EdgeLayout::hold(QWidget* control, Qt::Edges edges) {
    held_.append({control, control->geometry(), edges, {}});
}

void EdgeLayout::apply(QSize windowSize) {
    const int dx = windowSize.width() - design_.width();
    const int dy = windowSize.height() - design_.height();
    for (Held& h : held_) {
        QRect r = h.design;
        const bool left = h.edges & Qt::LeftEdge;
        const bool right = h.edges & Qt::RightEdge;
        const bool top = h.edges & Qt::TopEdge;
        const bool bottom = h.edges & Qt::BottomEdge;
        if (right && left)
            r.setWidth(r.width() + dx);
        else if (right)
            r.moveLeft(r.left() + dx);
        if (bottom && top)
            r.setHeight(r.height() + dy);
        else if (bottom)
            r.moveTop(r.top() + dy);
        if (reshape_)
            r = reshape_(h.control, h.design, r, windowSize);
        if (auto* button = qobject_cast<ImageButton*>(h.control)) {
            // A button may stand raised by the mouse: its tops move with it, and it keeps
            // whichever of them it stands at.
            const QPoint shift(r.left() - h.design.left(), r.top() - h.design.top());
            button->shiftTops(shift.y() - h.shift.y());
            button->setGeometry(r.left(), button->y(), r.width(), r.height());
            h.shift = shift;
        } else {
            h.control->setGeometry(r);
        }
    }
}

namespace {

// Keeps the window's size when it is hidden (closed) and maximises on a double-click.
class SizeKeeper : public QObject {
public:
    SizeKeeper(QWidget* window, const QString& name) : QObject(window), window_(window), name_(name) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Hide) {
            const bool maximised = window_->isMaximized();
            const QSize size = maximised && normalSize_.isValid() ? normalSize_ : window_->size();
            // A size that cannot be written is only not kept: the window opens at its
            // design size next time, which is no loss of work.
            common::rememberWindowSize(name_, common::WindowSize{size, maximised});
        }
        if (watched == window_ && event->type() == QEvent::Resize && !window_->isMaximized())
            normalSize_ = window_->size();
        return QObject::eventFilter(watched, event);
    }

    QSize normalSize_;

private:
    QWidget* window_;
    QString name_;
};

} // namespace

void toggleMaximised(QWidget* window) {
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

void rememberWindowSize(QWidget* window, const QString& name, QWidget* background) {
    const QSize design = window->size();
    window->setMinimumSize(design);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->setSizeGripEnabled(true);
    auto* keeper = new SizeKeeper(window, name);
    keeper->normalSize_ = design;
    if (const auto kept = common::rememberedWindowSize(name)) {
        QSize size = kept->size.expandedTo(design);
        // A size from a bigger screen is cut to this one's.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size()).expandedTo(design);
        window->resize(size);
        keeper->normalSize_ = size;
        if (kept->maximised)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    window->installEventFilter(keeper);
    if (auto* picture = qobject_cast<Picture*>(background))
        QObject::connect(picture, &Picture::doubleClicked, window, [window] { toggleMaximised(window); });
}

} // namespace gui
