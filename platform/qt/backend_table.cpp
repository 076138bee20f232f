// The Qt backend's table of entry points, gathered from the files that implement them. What
// it leaves out (the clock, memory, folders, file faults) the core does itself.
#include "platform/qt/qt_backend.h"

#include "platform/qt/native.h"

const backend::Table& QtBackendTable() {
    static const backend::Table table = [] {
        backend::Table t{};
        namespace native = backend::native;
        native::AddApplicationEntries(t);
        native::AddMetricsEntries(t);
        native::AddWindowEntries(t);
        native::AddMenuEntries(t);
        native::AddPaintEntries(t);
        native::AddControlEntries(t);
        native::AddMessageBoxEntries(t);
        native::AddCursorEntries(t);
        native::AddHelpEntries(t);
        return t;
    }();
    return table;
}
