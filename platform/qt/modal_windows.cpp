// Dialogs and message boxes over the game: where a message box goes, the game's window
// active again once one has ended, and a dialog that stays within the person's reach. A
// window manager that knows a dialog is modal keeps it over the game; a Wayland compositor is
// told no such thing and may let the person minimise the dialog (KWin's frame offers it, and
// so does the frame Qt draws itself where the compositor draws none), leaving a game that
// answers nothing. There, whenever a window the dialog blocks takes the activation from it,
// the dialog comes back over it.
#include "platform/qt/native.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace qtbackend {

namespace {

// Whether the modal widget keeps input away from the window.
bool Blocks(const QWidget* modal, const QWindow* window) {
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget* owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window()->windowHandle() == window)
            return true;
    }
    return false;
}

// A compositor never tells a program that it minimised a window, and mutter does not undo it
// when asked to activate the window: the dialog is mapped anew instead, which puts it up
// wherever it was hidden. QWidget's own hiding, not QDialog's: that would end a message
// box's loop.
void BringBack(QWidget* modal) {
    modal->QWidget::setVisible(false);
    modal->QWidget::setVisible(true);
    modal->raise();
    modal->activateWindow();
}

}  // namespace

void KeepModalWindowsInReach() {
    // On X11 Qt itself hands the activation of a blocked window on to its modal dialog.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* window) {
        // Only a dialog that had the activation lost it: the game's window still has it for a
        // moment while a new dialog comes up.
        static QPointer<QWidget> wasActive;
        QWidget* modal = QApplication::activeModalWidget();
        if (!window || !modal || !modal->isVisible())
            return;
        if (window == modal->windowHandle()) {
            wasActive = modal;
            return;
        }
        if (wasActive != modal || !Blocks(modal, window))
            return;
        // After Qt has done with the focus change that brought us here.
        QTimer::singleShot(0, modal, [modal = QPointer<QWidget>(modal)] {
            if (modal && modal->isVisible() && QApplication::activeModalWidget() == modal)
                BringBack(modal);
        });
    });
}

void UndoMaximised(QWidget* window) {
    const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(window->windowState() & enlarged) || window->minimumSize() != window->maximumSize())
        return;
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), enlarged] {
        if (window && window->windowState() & enlarged)
            window->setWindowState(window->windowState() & ~enlarged);
    });
}

void CentreOver(QWidget* window, const QWidget* owner) {
    const QRect over = owner->frameGeometry();
    const QMargins margins = MeasuredMargins(true);
    const QSize frame = window->size().grownBy(margins);
    int x = over.x() + (over.width() - frame.width()) / 2;
    int y = over.y() + (over.height() - frame.height()) / 2;
    if (const QScreen* screen = owner->screen()) {
        // Left and top first, then right and bottom.
        const QRect available = screen->availableGeometry();
        x = std::min(std::max(x, available.left()), available.right() + 1 - frame.width());
        y = std::min(std::max(y, available.top()), available.bottom() + 1 - frame.height());
    }
    // Where the client area goes; move() takes the frame's corner as Qt knows the frame,
    // which is nothing yet for a window not mapped.
    const QPoint client(x + margins.left(), y + margins.top());
    window->move(client - (window->geometry().topLeft() - window->pos()));
}

void ReturnFocusTo(QWidget* owner) {
    if (!owner || IsHeadless() || !owner->isVisible())
        return;
    owner->raise();
    owner->activateWindow();
}

}  // namespace qtbackend
