// The dialog window: modal over its owner, of the template's fixed size, and closing only
// when the core ends it. Enter, Escape and the close button are reported, never acted on.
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

// Installed on every control, so that a focused button or edit field never clicks or
// finishes anything by itself on Enter.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return DialogKey(static_cast<QKeyEvent*>(event));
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

}  // namespace qtbackend
