// The main window's menu bar, built from the core's menu record; choosing an item reports
// its command, and a grayed item is shown disabled.
#include "platform/qt/native.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace qtbackend {

namespace {

// Qt reads '&' before a mnemonic letter and "&&" as a literal ampersand, as the templates
// write them, so menu texts pass through unchanged.
void AddItems(NativeTopLevel* topLevel, QWidget* into, const std::vector<backend::MenuItem>& items) {
    const HWND hwnd = topLevel->record->hwnd;
    for (const backend::MenuItem& item : items) {
        if (item.separator) {
            auto* separator = new QAction(into);
            separator->setSeparator(true);
            into->addAction(separator);
            continue;
        }
        QAction* action = nullptr;
        if (item.popup) {
            auto* popup = new QMenu(FromText(item.text), into);
            AddItems(topLevel, popup, item.items);
            action = popup->menuAction();
            into->addAction(action);
        } else {
            action = new QAction(FromText(item.text), into);
            into->addAction(action);
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, [hwnd, id] {
                Report(hwnd, [hwnd, id] { core::InputMenu(hwnd, id); });
            });
            if (id != 0)
                topLevel->actions[id] = action;
        }
        // The menu has no accelerators and no check marks: only mnemonics.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setCheckable(false);
        action->setEnabled(!item.grayed);
    }
}

const backend::MenuItem* FindItem(const std::vector<backend::MenuItem>& items, UINT id) {
    for (const backend::MenuItem& item : items) {
        if (item.popup) {
            if (const backend::MenuItem* found = FindItem(item.items, id))
                return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

void BuildMenuBar(NativeTopLevel* topLevel) {
    if (!topLevel->record->menu)
        return;
    auto* bar = new QMenuBar(topLevel->window);
    // The menu bar belongs in the window, where the core counts its height, not in a
    // desktop-wide global menu.
    bar->setNativeMenuBar(false);
    AddItems(topLevel, bar, *topLevel->record->menu);
    topLevel->menuBar = bar;
    // F10 is the system key: it opens the menu bar at its first menu (Alt and the mnemonics
    // are Qt's own already). Qt can highlight a menu without opening it only on an Alt of its
    // own, so the first menu drops down, as it does on the system key and Down.
    auto* systemKey = new QShortcut(QKeySequence(Qt::Key_F10), topLevel->window);
    QObject::connect(systemKey, &QShortcut::activated, bar, [bar] {
        const QList<QAction*> menus = bar->actions();
        if (!menus.isEmpty() && menus.first()->isEnabled())
            bar->setActiveAction(menus.first());
    });
}

}  // namespace qtbackend

namespace backend::native {

void MenuItemChanged(HWND hwnd, UINT id) {
    qtbackend::BackendCall call;
    qtbackend::NativeTopLevel* topLevel = qtbackend::FindTopLevel(hwnd);
    if (!topLevel || !topLevel->record->menu)
        return;
    auto action = topLevel->actions.find(id);
    const MenuItem* item = qtbackend::FindItem(*topLevel->record->menu, id);
    if (action != topLevel->actions.end() && item)
        action->second->setEnabled(!item->grayed);
}

void AddMenuEntries(Table& table) {
    table.MenuItemChanged = MenuItemChanged;
}

}  // namespace backend::native
