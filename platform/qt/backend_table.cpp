// The Qt backend's table of entry points, registered by the program's main. What it leaves
// out (the clock, memory, folders, file faults) the core does itself.
#include "platform/qt/qt_backend.h"

#include "platform/qt/native.h"

namespace {

namespace native = backend::native;

const backend::Table qtTable = {
    .Start = native::Start,
    .Started = native::Started,
    .WaitForEvents = [] {
        native::WaitForEvents();
        return native::Started();  // a person is there: something will come
    },
    .ProcessPendingEvents = native::ProcessPendingEvents,
    .Clock = nullptr,
    .Sleep = nullptr,
    .FreeMemory = nullptr,
    .CurrentDirectory = nullptr,
    .ConfigDirectory = nullptr,
    .ScreenMetrics = native::ScreenMetrics,
    // Qt measures the frame of a window of either kind, captioned or not.
    .FrameMargins = [](bool dialog, DWORD) { return native::FrameMargins(dialog); },
    .DialogBaseUnits = native::DialogBaseUnits,
    .CreateNativeWindow = native::CreateNativeWindow,
    .DestroyNativeWindow = native::DestroyNativeWindow,
    .ShowNativeWindow = native::ShowNativeWindow,
    .PlaceNativeWindow = native::PlaceNativeWindow,
    .TitleChanged = native::TitleChanged,
    .MenuItemChanged = native::MenuItemChanged,
    .Invalidated = nullptr,
    .ShowChanges = native::ShowChanges,
    .PresentNow = native::PresentNow,
    .DialogsAvailable = nullptr,
    .DialogOpened = nullptr,
    .CreateChild = native::CreateChild,
    .DestroyChild = native::DestroyChild,
    .ChildChanged = native::ChildChanged,
    .FocusChild = native::FocusChild,
    .RunMessageBox = native::RunMessageBox,
    .ShowCursorShape = native::ShowCursorShape,
    .HelpRequested = nullptr,
    .ShowHelp = native::ShowHelp,
    .CloseHelp = native::CloseHelp,
    .WriteAllowance = nullptr,
    .ReadResult = nullptr,
};

}  // namespace

void RegisterQtBackend() {
    backend::Register(&qtTable);
}
