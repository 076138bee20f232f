// Which window system the game talks to. In a Wayland session that also offers X11
// (XWayland), the game goes through X11: there it puts each dialog where CentreDialog says,
// and the window manager knows the dialog is modal and keeps it over the game. Natively on
// Wayland the compositor alone places windows and has no word for modal. A player who wants
// the game native on Wayland says so, as for any Qt program: QT_QPA_PLATFORM=wayland, or
// -platform wayland.
#include "platform/qt/native.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace qtbackend {

namespace {

const char* const platformVariable = "QT_QPA_PLATFORM";

bool PlatformChosenOnCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

}  // namespace

bool PreferX11InWaylandSession(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty(platformVariable) || PlatformChosenOnCommandLine(argc, argv))
        return false;
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!wayland || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // Native Wayland stays the fallback, should the X server not answer.
    qputenv(platformVariable, "xcb;wayland");
    return true;
}

}  // namespace qtbackend
