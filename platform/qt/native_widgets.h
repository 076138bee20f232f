// The widget classes behind the core's top-level windows: the main window with its client
// area, and the dialog window.
#pragma once

#include "platform/qt/native.h"

#include <QDialog>
#include <QWidget>

namespace qtbackend {

// The client area of a main window: shows the backing image and reports the mouse.
class ClientWidget : public QWidget {
public:
    ClientWidget(const backend::TopLevelWindow* record, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReportMouse(core::MouseAction action, QMouseEvent* event);
    const backend::TopLevelWindow* record;
};

// A main window: the menu bar along the top and the client area below it.
class MainWindowWidget : public QWidget {
public:
    explicit MainWindowWidget(NativeTopLevel* topLevel);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    NativeTopLevel* topLevel;
};

// A dialog window. Its controls are placed on it directly, in its client coordinates. It
// never accepts or rejects by itself: Enter, Escape and the close button go to the core.
class DialogWindow : public QDialog {
public:
    DialogWindow(NativeTopLevel* topLevel, QWidget* owner);
    // Watches the controls: Enter and Escape in any of them, and where the focus goes.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool DialogKey(QKeyEvent* event);
    bool MoveKey(HWND from, QKeyEvent* event);
    NativeTopLevel* topLevel;
};

// Has the main windows reported to accessibility tools as frames (once, at start).
void InstallAccessibleRoles();

// Queues a geometry check of a top-level window for the event loop.
void QueueGeometryCheck(HWND hwnd);

// Set by everything that changes what is on the screen; PresentNow does nothing without it.
extern bool presentNeeded;

// The handle a control's widget stands for.
HWND HandleOf(const QObject* widget);
void SetHandle(QObject* widget, HWND hwnd);

}  // namespace qtbackend
