// What the X window manager is told beyond what Qt tells it: a title that is empty stays
// empty. Dialogs and message boxes are typed, owned and made modal by Qt alone, as a plain
// Qt dialog is: every window manager frames that kind with its caption and a close button.
#include "platform/qt/native.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qtbackend {

namespace {

xcb_connection_t* Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

void ShowExactTitle(QWidget* window, const QString& title) {
    window->setWindowTitle(title);
    // Qt never leaves a title empty: it puts the program's name there instead. A message box
    // for a file saved under an empty name is captioned with that empty name, nothing else.
    // Until the native window is made, there is nothing to mend; showing it comes back here.
    xcb_connection_t* connection = Connection();
    if (!connection || !title.isEmpty() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"),
                        Atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
}

}  // namespace qtbackend
