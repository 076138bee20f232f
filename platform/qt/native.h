// What the Qt backend's files share: the native widgets made for the core's windows, the
// guard that marks a backend call, and the queue that carries what the person did to the core.
#pragma once

#include "platform/backend.h"

#include <QIcon>
#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QAction;
class QMenuBar;

namespace qtbackend {

class ClientWidget;

// The native side of one of the core's top-level windows.
struct NativeTopLevel {
    const backend::TopLevelWindow* record = nullptr;
    QWidget* window = nullptr;        // the top-level widget (a plain widget or a QDialog)
    QWidget* surface = nullptr;       // where children go: the client widget or the dialog
    ClientWidget* client = nullptr;   // main windows: shows the backing image
    QMenuBar* menuBar = nullptr;
    std::map<UINT, QAction*> actions;  // menu command -> its action
    QRegion pending;                  // changed pixels not yet on the display
    QPointer<QWidget> focusTarget;    // dialogs: the control the core gave the focus
};

struct NativeChild {
    const backend::ChildWindow* record = nullptr;
    HWND parent = nullptr;  // kept here: the record may be gone when the parent goes
    QWidget* widget = nullptr;
    int shownSelStart = -1;  // edit fields: the selection last shown or reported, in bytes
    int shownSelEnd = -1;
};

NativeTopLevel* FindTopLevel(HWND hwnd);
NativeChild* FindChild(HWND hwnd);
void ForgetChildrenOf(HWND parent);
// Every live top-level window, for painting and metrics.
const std::map<HWND, NativeTopLevel*>& TopLevels();
void AddTopLevel(NativeTopLevel* topLevel);
void RemoveTopLevel(HWND hwnd);
void AddChild(HWND hwnd, const NativeChild& child);
void RemoveChild(HWND hwnd);

// Marks a backend call made by the core. Qt may deliver events synchronously while one runs
// (a resize, a focus change, a window-manager message inside PresentNow); those must not be
// reported to the core from inside its own call.
class BackendCall {
public:
    BackendCall();
    ~BackendCall();
    BackendCall(const BackendCall&) = delete;
    BackendCall& operator=(const BackendCall&) = delete;
};
bool InBackendCall();

// Hands something the person did to the core. The call runs later, from the event loop and
// outside every widget's own event handler, so the core may destroy the widget that saw the
// input. `about` is the window or control concerned: the call is dropped if it is gone by then.
void Report(HWND about, std::function<void()> call);
// Runs the reports that are waiting; true when there were any. Only outside backend calls.
bool RunReports();

// Compares a top-level window's native place and size with its record and reports the
// difference (InputResize, InputMoved). Queued after resize and move events.
void CheckGeometry(HWND hwnd);

// Builds the menu bar of a main window from its record.
void BuildMenuBar(NativeTopLevel* topLevel);
// The height the menu bar takes; the same figure the metrics report.
int MenuBarHeight();

// The font that dialogs and their controls use for a template font name and size.
QFont DialogFont(const std::string& fontName, int pointSize);

// What the window system puts around a top-level widget (nothing until it is mapped).
QMargins FrameOf(const QWidget* window);
// Frame margins measured on the mapped window of that kind, or the last ones seen.
QMargins MeasuredMargins(bool dialog);

// True under Qt's offscreen (or minimal) platform, where no one sees or uses a window: what
// needs a window system (raising, waiting for a window to be mapped, modal loops) is skipped.
bool IsHeadless();

QString FromText(const std::string& text);
std::string ToText(const QString& text);

// In a Wayland session that offers X11 too, has Qt go through X11 unless the player chose a
// platform himself (window_system.cpp). Before the QApplication is made; true when it did.
bool PreferX11InWaylandSession(int argc, char** argv);

// Keeps modal dialogs and message boxes within the person's reach (modal_windows.cpp): a
// window they block that comes to the front brings them back, at start.
void KeepModalWindowsInReach();
// A fixed-size dialog or box that the window system maximised or made full-screen (a frame
// drawn by Qt offers it on Wayland) goes back to its own size and place. From changeEvent.
void UndoMaximised(QWidget* window);
// Moves a window not yet mapped so that its frame lies over the middle of the owner's frame,
// kept on the screen as CentreDialog keeps the game's dialogs (modal_windows.cpp).
void CentreOver(QWidget* window, const QWidget* owner);
// The window a dialog or message box was over is made the active one again, once the dialog
// has gone.
void ReturnFocusTo(QWidget* owner);

// The title exactly as given, also when it is empty (Qt would show the program's name);
// the mending of an empty one is for X alone.
void ShowExactTitle(QWidget* window, const QString& title);

// Has the styles draw the focused control's mark in this window (a dotted frame or a ring),
// whether or not the focus came there by a key Qt handled itself.
void ShowFocusMarks(QWidget* window);

// An embedded icon as a picture; a null icon when the data is not a plausible PNG file.
QIcon IconFrom(const unsigned char* data, std::size_t size);

}  // namespace qtbackend

// The backend's entry points are the functions of backend::native, each doing what the call
// of the same name in platform/backend.h says. Each file puts its own into the table that
// QtBackendTable hands to the core.
namespace backend::native {
bool Started();  // the QApplication is there
void AddApplicationEntries(Table& table);  // app.cpp: starting Qt, waiting for events
void AddMetricsEntries(Table& table);      // metrics.cpp
void AddWindowEntries(Table& table);       // main_window.cpp: top-level windows
void AddMenuEntries(Table& table);         // menu_bar.cpp
void AddPaintEntries(Table& table);        // client_widget.cpp: showing the backing image
void AddControlEntries(Table& table);      // controls.cpp: the status line, dialog controls
void AddMessageBoxEntries(Table& table);   // message_box.cpp
void AddCursorEntries(Table& table);       // cursor.cpp
void AddHelpEntries(Table& table);         // help_viewer.cpp
}  // namespace backend::native
