// The cursor shape over all of the program's windows: the arrow, or the hourglass during
// long work.
#include "platform/qt/native_widgets.h"

#include <QCursor>
#include <QGuiApplication>

namespace backend::native {

void ShowCursorShape(const std::string& name) {
    qtbackend::BackendCall call;
    if (!Started())
        return;
    static bool waiting = false;
    const bool wait = name == IDC_WAIT;
    if (wait == waiting)
        return;
    if (wait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    waiting = wait;
    qtbackend::presentNeeded = true;
}

void AddCursorEntries(Table& table) {
    table.ShowCursorShape = ShowCursorShape;
}

}  // namespace backend::native
