// The dialog window: modal over its owner, of the template's fixed size, and closing only
// when the core ends it. Enter, Escape, Tab, the arrows on radio buttons and the close button
// are reported, never acted on.
#include "platform/qt/native_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVariant>

namespace qtbackend {

namespace {
const char* const handleProperty = "tollvaneHandle";
}

HWND HandleOf(const QObject* widget) {
    return reinterpret_cast<HWND>(widget->property(handleProperty).value<quintptr>());
}

void SetHandle(QObject* widget, HWND hwnd) {
    widget->setProperty(handleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)));
}

// Qt marks the focused control only in a window where the focus last moved by a key that Qt
// handled itself (Tab in its own focus chain, a mnemonic). Here the core moves the focus,
// after the key and with no key in hand, so Qt never marked the window and the styles left
// the mark out: a dialog shows it always, as the classic dialogs do.
void ShowFocusMarks(QWidget* window) {
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focused = window->focusWidget())
            focused->update();
    }
}

DialogWindow::DialogWindow(NativeTopLevel* topLevel, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      topLevel(topLevel) {
    // The core runs the modal loop itself; Qt only has to keep input away from the owner.
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    setSizeGripEnabled(false);
    setFont(DialogFont(topLevel->record->fontName, topLevel->record->pointSize));
}

bool DialogWindow::DialogKey(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    const HWND hwnd = topLevel->record->hwnd;
    const bool enter = key != Qt::Key_Escape;
    Report(hwnd, [hwnd, enter] { core::InputDialogKey(hwnd, enter); });
    event->accept();
    return true;
}

// Tab and Shift+Tab anywhere, and the arrow keys on a radio button, move the focus as the
// core says: Qt's own focus chain knows nothing of groups and checked buttons. The arrows
// of other controls are theirs (an edit field moves its caret with them).
bool DialogWindow::MoveKey(HWND from, QKeyEvent* event) {
    const Qt::KeyboardModifiers chord = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!from || chord != Qt::NoModifier)
        return false;
    core::DialogMove move;
    switch (event->key()) {
    case Qt::Key_Tab:
        move = event->modifiers() & Qt::ShiftModifier ? core::DialogMove::PreviousTab : core::DialogMove::NextTab;
        break;
    case Qt::Key_Backtab:
        move = core::DialogMove::PreviousTab;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left: {
        const NativeChild* child = FindChild(from);
        if (!child || child->record->kind != backend::ChildKind::RadioButton)
            return false;
        const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
        move = forward ? core::DialogMove::NextInGroup : core::DialogMove::PreviousInGroup;
        break;
    }
    default:
        return false;
    }
    Report(from, [from, move] { core::InputDialogMove(from, move); });
    event->accept();
    return true;
}

// Installed on every control, so that a focused button or edit field never clicks or
// finishes anything by itself on Enter.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return DialogKey(key) || MoveKey(HandleOf(watched), key);
    }
    case QEvent::FocusIn:
        // A focus change the core made itself is not news to it.
        if (!InBackendCall()) {
            const HWND control = HandleOf(watched);
            if (control)
                Report(control, [control] { core::InputFocus(control); });
        }
        return false;
    default:
        return false;
    }
}

// Tab with no control focused comes to the dialog itself, before its key handler.
bool DialogWindow::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && MoveKey(topLevel->record->hwnd, static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::event(event);
}

// QDialog's own handling would click the default button or reject the dialog.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!DialogKey(event))
        QWidget::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    const HWND hwnd = topLevel->record->hwnd;
    Report(hwnd, [hwnd] { core::InputClose(hwnd); });
}

void DialogWindow::moveEvent(QMoveEvent*) { QueueGeometryCheck(topLevel->record->hwnd); }

// The focus the core gave a control before the dialog was up takes effect now.
void DialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (topLevel->focusTarget)
        topLevel->focusTarget->setFocus(Qt::OtherFocusReason);
}

void DialogWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        UndoMaximised(this);
}

}  // namespace qtbackend
