// The registered resource table and what is loaded from it: bitmaps, icons, the two
// system cursors; templates are found by name without regard to case.
#include "platform/core.h"

#include <cctype>
#include <cstring>

namespace {

// Resolves names by scanning the arrays of the registered table, and hands out bitmap, icon and
// cursor handles on top of that. The finders return pointers into the table itself, so it must
// outlive them; with no table registered they return null. Icon handles and cursor state sit in
// one shared object and survive the registering of another table. The cursor functions create the
// stock handles first, then compare handles to decide what the backend is told.
struct ResourceState {
    const ResourceTable* table = nullptr;
    std::map<std::string, HICON> icons;  // one handle per icon name, never freed
    HCURSOR arrow = nullptr;
    HCURSOR wait = nullptr;
    HCURSOR current = nullptr;
};
ResourceState resourceState;

void MakeStockCursors() {
    // The arrow doubles as the mark that both handles exist, so later calls leave them and the
    // current cursor alone.
    if (resourceState.arrow) return;
    resourceState.arrow = NewHandle<HCURSOR>();
    resourceState.wait = NewHandle<HCURSOR>();
    resourceState.current = resourceState.arrow;
}

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void RegisterResources(const ResourceTable* table) {
    resourceState.table = table;
}

const ResourceTable* Resources() {
    return resourceState.table;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Equal sizes let one index serve both strings: "Main" matches "MAIN" but not "Main2". The
    // casts are needed because std::tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const MenuTemplate* FindMenuTemplate(const char* name) {
    const ResourceTable* t = resourceState.table;
    if (!t || !name) return nullptr;
    for (std::size_t i = 0; i < t->menuCount; ++i) {
        if (t->menus[i].name && SameName(t->menus[i].name, name)) return &t->menus[i];
    }
    return nullptr;
}

const DialogTemplate* FindDialogTemplate(const char* name) {
    const ResourceTable* t = resourceState.table;
    if (!t || !name) return nullptr;
    for (std::size_t i = 0; i < t->dialogCount; ++i) {
        if (t->dialogs[i].name && SameName(t->dialogs[i].name, name)) return &t->dialogs[i];
    }
    return nullptr;
}

// The kind is part of the match, so a bitmap and an icon may share a name; among duplicates of one
// kind the first in the table wins.
const BinaryResource* FindBinary(ResourceKind kind, const char* name) {
    const ResourceTable* t = resourceState.table;
    if (!t || !name) return nullptr;
    for (std::size_t i = 0; i < t->fileCount; ++i) {
        const BinaryResource& f = t->files[i];
        if (f.kind == kind && f.name && SameName(f.name, name)) return &f;
    }
    return nullptr;
}

// Decodes the file anew on each call, unlike LoadIcon with its shared handles; a missing name and
// data DecodeBmp refuses both give null.
HBITMAP LoadBitmap(HINSTANCE, const char* name) {
    const BinaryResource* file = FindBinary(ResourceKind::BITMAP, name);
    if (!file) return nullptr;
    Pixels image;
    if (!DecodeBmp(file->data, file->size, &image)) return nullptr;
    return NewBitmap(std::move(image));
}

HICON LoadIcon(HINSTANCE, const char* name) {
    // Checked before the cache, so a name the present table lacks gives null even if an earlier
    // table gave it a handle.
    if (!FindBinary(ResourceKind::ICON, name)) return nullptr;
    std::string key = Lower(name);
    auto it = resourceState.icons.find(key);
    if (it != resourceState.icons.end()) return it->second;
    HICON icon = NewHandle<HICON>();
    resourceState.icons[key] = icon;
    return icon;
}

const BinaryResource* IconResource(HICON icon) {
    if (!icon) return nullptr;
    for (const auto& [name, handle] : resourceState.icons) {
        if (handle == icon) return FindBinary(ResourceKind::ICON, name.c_str());
    }
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE, const char* name) {
    MakeStockCursors();
    if (!name) return nullptr;
    if (std::strcmp(name, IDC_ARROW) == 0) return resourceState.arrow;
    if (std::strcmp(name, IDC_WAIT) == 0) return resourceState.wait;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    MakeStockCursors();
    // Null passes and becomes the current cursor; a handle that is not a stock cursor is refused
    // with the state unchanged.
    if (cursor && cursor != resourceState.arrow && cursor != resourceState.wait) return nullptr;
    HCURSOR previous = resourceState.current;
    resourceState.current = cursor;
    // CursorName reads the current cursor, so this must follow the assignment.
    if (previous != cursor) backend::ShowCursorShape(CursorName());
    return previous;
}

std::string CursorName() {
    MakeStockCursors();
    if (resourceState.current == resourceState.arrow) return IDC_ARROW;
    if (resourceState.current == resourceState.wait) return IDC_WAIT;
    return "";
}

void ResetCursor() {
    MakeStockCursors();
    if (resourceState.current != resourceState.arrow) {
        resourceState.current = resourceState.arrow;
        backend::ShowCursorShape(IDC_ARROW);
    }
}
