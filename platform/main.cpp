// The program's entry point: registers and starts the Qt backend, registers the program's
// resources and runs the game's WinMain with the classic arguments.
#include "platform/backend.h"
#include "platform/qt/qt_backend.h"
#include "platform/resource.h"
#include "resources/resources.h"

namespace {

HINSTANCE__ programInstance;  // the one running copy's instance handle

}  // namespace

int main(int argc, char** argv) {
    RegisterQtBackend();
    backend::Start(&argc, argv);
    RegisterResources(&programResources);
    return WinMain(&programInstance, nullptr, "", SW_SHOWNORMAL);
}
