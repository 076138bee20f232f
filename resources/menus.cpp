// The menu bar of the main window, "MainMenu", as a template the layer builds it from.
#include "resources/resource_ids.h"
#include "resources/resources.h"

namespace {

// Restart waits for the first deal; Undo and Redo wait for a move to take back.
const MenuItemTemplate mainMenu[] = {
    {MF_POPUP, 0, "&Game"},
    {MF_ENABLED, IDM_NEW, "&New"},
    {MF_GRAYED, IDM_RESTART, "&Restart"},
    {MF_ENABLED, IDM_SAVE, "&Save"},
    {MF_ENABLED, IDM_LOAD, "&Load"},
    {MF_ENABLED, IDM_VARIATIONS, "&Variations"},
    {MF_SEPARATOR, 0, ""},
    {MF_GRAYED, IDM_UNDO, "&Undo"},
    {MF_GRAYED, IDM_REDO, "re&Do"},
    {MF_SEPARATOR, 0, ""},
    {MF_END, IDM_EXIT, "&Exit"},
    {MF_POPUP | MF_END, 0, "&Information"},
    {MF_ENABLED, IDM_HELP, "&Help"},
    {MF_END, IDM_ABOUT, "&About"},
};

}  // namespace

const MenuTemplate programMenus[] = {
    {"MainMenu", mainMenu, sizeof mainMenu / sizeof mainMenu[0]},
};
const std::size_t programMenuCount = sizeof programMenus / sizeof programMenus[0];
