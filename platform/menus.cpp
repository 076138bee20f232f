// Menus built from templates: each window gets its own copy of its class menu; items are
// found by command number and switched between enabled and grayed.
#include "platform/core.h"

namespace {

// Turns a flat template array into a tree of items that lives in the window's record. A menu
// handle holds no items: it is only a key in menuOwners, which leads to the owning window and from
// there to its tree. Lookups by handle therefore fail once the handle is forgotten or the window's
// record is gone.
constexpr UINT MF_BYPOSITION = 0x0400;  // items by place: not offered

std::map<HMENU, HWND> menuOwners;

// The position is shared by reference through the recursion, so a level resumes after its popup's
// last child. With File (popup), New, Exit (end), Help (popup, end), About (end), the inner call
// takes 1 and 2 and the outer one goes on at 3.
std::vector<backend::MenuItem> ParseLevel(const MenuTemplate& t, std::size_t& next) {
    std::vector<backend::MenuItem> level;
    while (next < t.count) {
        const MenuItemTemplate& source = t.items[next++];
        backend::MenuItem item;
        item.id = source.id;
        item.text = source.text ? source.text : "";
        item.popup = (source.flags & MF_POPUP) != 0;
        item.separator = (source.flags & MF_SEPARATOR) != 0;
        item.grayed = (source.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        if (item.popup) item.items = ParseLevel(t, next);
        level.push_back(std::move(item));
        // Tested after the children are read, so a popup that closes its own level still gets its
        // items.
        if (source.flags & MF_END) break;  // the last item of this level
    }
    return level;
}

// Searches depth first, and the first match wins if a number occurs twice. A popup's own id is
// never matched.
backend::MenuItem* FindItem(std::vector<backend::MenuItem>& items, UINT id) {
    for (backend::MenuItem& item : items) {
        if (item.popup) {
            if (backend::MenuItem* found = FindItem(item.items, id)) return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

backend::MenuItem* FindMenuItem(HMENU menu, UINT id, UINT flags, HWND* owner) {
    if (flags & MF_BYPOSITION) return nullptr;
    auto it = menuOwners.find(menu);
    if (it == menuOwners.end()) return nullptr;
    Window* w = FindWindowRecord(it->second);
    if (!w) return nullptr;
    if (owner) *owner = w->hwnd;
    return FindItem(w->menuItems, id);
}

}  // namespace

std::vector<backend::MenuItem> BuildMenu(const MenuTemplate& t) {
    std::size_t next = 0;
    return ParseLevel(t, next);
}

HMENU NewMenuHandle(HWND owner) {
    HMENU menu = NewHandle<HMENU>();
    menuOwners[menu] = owner;
    return menu;
}

void ForgetMenu(HMENU menu) {
    menuOwners.erase(menu);
}

HMENU GetMenu(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel()) return nullptr;
    return w->menu;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    HWND owner = nullptr;
    backend::MenuItem* item = FindMenuItem(menu, id, flags, &owner);
    if (!item) return -1;
    BOOL previous = item->grayed ? MF_GRAYED : MF_ENABLED;
    bool grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    // The backend hears only of real changes.
    if (grayed != item->grayed) {
        item->grayed = grayed;
        backend::MenuItemChanged(owner, id);
    }
    return previous;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    backend::MenuItem* item = FindMenuItem(menu, id, flags, nullptr);
    // This value has every bit set, MF_GRAYED included, so callers must compare the whole value
    // before testing that bit.
    if (!item) return static_cast<UINT>(-1);
    return item->grayed ? MF_GRAYED : MF_ENABLED;
}

// The item a person may choose: known, not a popup or separator, not grayed.
bool MenuCommandAvailable(HWND hwnd, UINT id) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel()) return false;
    backend::MenuItem* item = FindItem(w->menuItems, id);
    return item && !item->grayed;
}
