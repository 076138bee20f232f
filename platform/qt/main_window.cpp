// The main window widget (menu bar over the client area) and the life of every top-level
// window: made, shown, placed, titled, destroyed; and its moves and resizes reported.
#include "platform/qt/native_widgets.h"

#include <QCloseEvent>
#include <QMenuBar>

#include <vector>

namespace qtbackend {

MainWindowWidget::MainWindowWidget(NativeTopLevel* topLevel)
    : QWidget(nullptr, Qt::Window), topLevel(topLevel) {}

// No layout: the menu bar takes the height the core counts for it, the client area the rest.
void MainWindowWidget::resizeEvent(QResizeEvent*) {
    if (!topLevel->client)
        return;
    int top = 0;
    if (topLevel->menuBar) {
        top = MenuBarHeight();
        topLevel->menuBar->setGeometry(0, 0, width(), top);
    }
    topLevel->client->setGeometry(0, top, width(), std::max(0, height() - top));
}

void MainWindowWidget::moveEvent(QMoveEvent*) { QueueGeometryCheck(topLevel->record->hwnd); }

// The close button asks; the core decides.
void MainWindowWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    const HWND hwnd = topLevel->record->hwnd;
    Report(hwnd, [hwnd] { core::InputClose(hwnd); });
}

void QueueGeometryCheck(HWND hwnd) {
    Report(hwnd, [hwnd] { CheckGeometry(hwnd); });
}

namespace {

QSize ClientSize(const NativeTopLevel* topLevel) {
    return topLevel->client ? topLevel->client->size() : topLevel->window->size();
}

}  // namespace

void CheckGeometry(HWND hwnd) {
    NativeTopLevel* topLevel = FindTopLevel(hwnd);
    if (!topLevel || !topLevel->window->isVisible())
        return;
    const QSize client = ClientSize(topLevel);
    if (client != QSize(topLevel->record->clientWidth, topLevel->record->clientHeight))
        core::InputResize(hwnd, client.width(), client.height());
    // The core may have closed the window while it handled the new size.
    topLevel = FindTopLevel(hwnd);
    if (!topLevel || !topLevel->window->isVisible())
        return;
    // For a top-level widget, pos() is where its frame's corner lies. The frame may also have
    // grown where it stayed, as the window manager framed the window.
    const QRect frame = topLevel->window->frameGeometry();
    const RECT& known = topLevel->record->frame;
    if (frame != QRect(known.left, known.top, known.right - known.left, known.bottom - known.top))
        core::InputMoved(hwnd, frame.x(), frame.y());
}

}  // namespace qtbackend

namespace backend::native {

void PlaceNativeWindow(HWND hwnd);  // below: CreateNativeWindow places the new window

void CreateNativeWindow(const TopLevelWindow* window) {
    qtbackend::BackendCall call;
    if (!Started() || !window || qtbackend::FindTopLevel(window->hwnd))
        return;
    auto* topLevel = new qtbackend::NativeTopLevel;
    topLevel->record = window;
    if (window->dialog) {
        qtbackend::NativeTopLevel* owner = qtbackend::FindTopLevel(window->owner);
        auto* dialog = new qtbackend::DialogWindow(topLevel, owner ? owner->window : nullptr);
        topLevel->window = dialog;
        topLevel->surface = dialog;
    } else {
        auto* main = new qtbackend::MainWindowWidget(topLevel);
        topLevel->window = main;
        qtbackend::BuildMenuBar(topLevel);
        topLevel->client = new qtbackend::ClientWidget(window, main);
        topLevel->surface = topLevel->client;
    }
    qtbackend::ShowExactTitle(topLevel->window, qtbackend::FromText(window->title));
    // The window class's icon, for the title bar and the task list.
    const QIcon icon = qtbackend::IconFrom(window->iconData, window->iconSize);
    if (!icon.isNull()) topLevel->window->setWindowIcon(icon);
    qtbackend::AddTopLevel(topLevel);
    PlaceNativeWindow(window->hwnd);
}

void DestroyNativeWindow(HWND hwnd) {
    qtbackend::BackendCall call;
    qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd);
    if (!topLevel)
        return;
    // Qt deletes the dialogs a window owns along with it; take them down properly first.
    std::vector<HWND> owned;
    for (const auto& [other, otherTop] : qtbackend::TopLevels()) {
        if (otherTop->window->parentWidget() == topLevel->window)
            owned.push_back(other);
    }
    for (HWND other : owned)
        DestroyNativeWindow(other);
    qtbackend::RemoveTopLevel(hwnd);
    qtbackend::ForgetChildrenOf(hwnd);
    // Reports are never run from inside a widget's own event handler, so the widget can go
    // at once; its controls go with it.
    topLevel->window->hide();
    delete topLevel->window;
    delete topLevel;
    qtbackend::presentNeeded = true;
}

void ShowNativeWindow(HWND hwnd, bool visible) {
    qtbackend::BackendCall call;
    qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd);
    if (!topLevel || topLevel->window->isVisible() == visible)
        return;
    if (visible) {
        // Made natively only now, after the core has placed it: the first place counts
        // the frame in, as the core does.
        qtbackend::ShowExactTitle(topLevel->window, qtbackend::FromText(topLevel->record->title));
    }
    topLevel->window->setVisible(visible);
    if (visible && !qtbackend::IsHeadless()) {
        topLevel->window->raise();
        topLevel->window->activateWindow();
    }
    // A dialog that ends gives the activation back to the window it was over.
    if (!visible && topLevel->record->dialog)
        qtbackend::ReturnFocusTo(topLevel->window->parentWidget());
    qtbackend::presentNeeded = true;
}

void PlaceNativeWindow(HWND hwnd) {
    qtbackend::BackendCall call;
    qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd);
    if (!topLevel)
        return;
    const TopLevelWindow* record = topLevel->record;
    QWidget* window = topLevel->window;
    const int menuHeight = topLevel->menuBar ? qtbackend::MenuBarHeight() : 0;
    const QSize size(std::max(0, record->clientWidth), std::max(0, record->clientHeight) + menuHeight);
    if (record->dialog || !(record->style & WS_THICKFRAME)) {
        if (window->minimumSize() != size || window->maximumSize() != size)
            window->setFixedSize(size);
    } else {
        // The person may not make it smaller than the window's procedure allows.
        const QSize smallest(std::max(0, record->minClientWidth), std::max(0, record->minClientHeight) + menuHeight);
        if (window->minimumSize() != smallest)
            window->setMinimumSize(smallest);
        if (window->size() != size)
            window->resize(size);
    }
    // For a top-level widget, pos() is where its frame's corner lies.
    const QPoint frame(record->frame.left, record->frame.top);
    if (window->pos() != frame)
        window->move(frame);
    qtbackend::presentNeeded = true;
}

void TitleChanged(HWND hwnd) {
    qtbackend::BackendCall call;
    if (qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd))
        qtbackend::ShowExactTitle(topLevel->window, qtbackend::FromText(topLevel->record->title));
    qtbackend::presentNeeded = true;
}

void AddWindowEntries(Table& table) {
    table.CreateNativeWindow = CreateNativeWindow;
    table.DestroyNativeWindow = DestroyNativeWindow;
    table.ShowNativeWindow = ShowNativeWindow;
    table.PlaceNativeWindow = PlaceNativeWindow;
    table.TitleChanged = TitleChanged;
}

}  // namespace backend::native
