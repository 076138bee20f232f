// The dialog templates, in dialog units: Variations, About and the saved-game name.
#include "resources/resources.h"

#include "resources/resource_ids.h"

namespace {

constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const char DIALOG_FONT[] = "Helv";
constexpr int DIALOG_POINTS = 8;

constexpr DWORD RADIO = BS_AUTORADIOBUTTON;
constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;

// The rule is one of three radio buttons, the foundation option a check box; none of the three push buttons is the default one, so Enter does nothing.
const DialogItemTemplate optionItems[] = {
    {"BUTTON", "Rules:", -1, 4, 4, 120, 54, BS_GROUPBOX | WS_GROUP},
    {"BUTTON", "Harbour", IDC_HARBOUR, 6, 20, 90, 10, RADIO | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Tollvane", IDC_TOLLVANE, 6, 32, 90, 10, RADIO | WS_TABSTOP},
    {"BUTTON", "Lane && Row", IDC_LANE_AND_ROW, 6, 44, 90, 10, RADIO | WS_TABSTOP},
    {"BUTTON", "Foundation cards movable", IDC_FOUNDATION_MOVABLE, 6, 66, 100, 12, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", "&New", IDC_OPTION_NEW, 4, 90, 36, 14, PUSH},
    {"BUTTON", "&Restart", IDC_OPTION_RESTART, 44, 90, 36, 14, PUSH},
    {"BUTTON", "&Cancel", IDC_OPTION_CANCEL, 84, 90, 36, 14, PUSH},
};

// The icon and the title, then the makers' two lines and OK.
const DialogItemTemplate aboutItems[] = {
    {"STATIC", "tollvane", -1, 4, 4, 32, 32, SS_ICON},
    {"STATIC", "Tollvane 1.0 for Windows", -1, 28, 8, 132, 10, SS_LEFT | WS_GROUP},
    {"STATIC", "A patience game for Linux", -1, 4, 32, 146, 10, SS_CENTER | WS_GROUP},
    {"STATIC", "Made by the Tollvane team", -1, 4, 46, 146, 10, SS_CENTER | WS_GROUP},
    {"BUTTON", "&OK", IDC_ABOUT_OK, 118, 60, 32, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};

// The file name with OK and Cancel; the caption is set on opening.
const DialogItemTemplate nameItems[] = {
    {"STATIC", "File Name", -1, 4, 6, 34, 10, SS_LEFT},
    {"EDIT", "", IDC_FILE_NAME, 42, 4, 54, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "&OK", IDC_NAME_OK, 4, 42, 40, 14, PUSH},
    {"BUTTON", "&Cancel", IDC_NAME_CANCEL, 48, 42, 40, 14, PUSH},
};

template <std::size_t N>
constexpr std::size_t CountOf(const DialogItemTemplate (&)[N]) {
    return N;
}

}  // namespace

const DialogTemplate programDialogs[] = {
    {"OPTIONDLG", "Game Variations", DIALOG_STYLE, 0, 0, 140, 110, DIALOG_FONT, DIALOG_POINTS,
     optionItems, CountOf(optionItems)},
    {"ABOUTDLG", "About Tollvane", DIALOG_STYLE, 108, 90, 164, 78, DIALOG_FONT, DIALOG_POINTS,
     aboutItems, CountOf(aboutItems)},
    {"NAMEDLG", "", DIALOG_STYLE, 108, 90, 154, 60, DIALOG_FONT, DIALOG_POINTS, nameItems,
     CountOf(nameItems)},
};
const std::size_t programDialogCount = sizeof programDialogs / sizeof programDialogs[0];
