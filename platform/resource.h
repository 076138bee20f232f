// The program's resources as the layer reads them: bitmaps and icons as embedded files,
// menus and dialogs as templates (data the layer builds real widgets from).
#pragma once

#include "platform/platform.h"

#include <cstddef>

// One item of a menu template. A popup's items follow it, up to an item marked MF_END;
// the last item of the menu bar itself is marked MF_END too.
struct MenuItemTemplate {
    UINT flags;        // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_END
    UINT id;           // command number (0 for popups and separators)
    const char* text;  // with '&' before the mnemonic letter
};

struct MenuTemplate {
    const char* name;
    const MenuItemTemplate* items;
    std::size_t count;
};

// One control of a dialog template, in dialog units.
struct DialogItemTemplate {
    const char* className;  // "BUTTON", "STATIC", "EDIT"
    const char* text;       // for SS_ICON statics: the icon resource's name
    int id;
    int x, y, width, height;
    DWORD style;            // class style | WS_GROUP | WS_TABSTOP | WS_BORDER ...
};

struct DialogTemplate {
    const char* name;
    const char* caption;
    DWORD style;
    int x, y, width, height;  // dialog units
    const char* fontName;
    int pointSize;
    const DialogItemTemplate* items;
    std::size_t count;
};

// An embedded file: BITMAP (a .bmp file) or ICON (a .png file), found by name
// without regard to case.
enum class ResourceKind { BITMAP, ICON };

struct BinaryResource {
    ResourceKind kind;
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

struct ResourceTable {
    const BinaryResource* files;
    std::size_t fileCount;
    const MenuTemplate* menus;
    std::size_t menuCount;
    const DialogTemplate* dialogs;
    std::size_t dialogCount;
};

// The layer's main() registers the program's table before WinMain runs; tests register
// the one they need. A later call replaces the earlier table.
void RegisterResources(const ResourceTable* table);
