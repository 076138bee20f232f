// Command numbers of the main menu and control ids of the dialogs, shared by the templates
// and the game.
#pragma once

constexpr unsigned IDM_EXIT = 100;
constexpr unsigned IDM_NEW = 101;
constexpr unsigned IDM_RESTART = 102;
constexpr unsigned IDM_ABOUT = 103;
constexpr unsigned IDM_HELP = 104;
constexpr unsigned IDM_UNDO = 105;
constexpr unsigned IDM_SAVE = 106;
constexpr unsigned IDM_LOAD = 107;
constexpr unsigned IDM_VARIATIONS = 108;
constexpr unsigned IDM_REDO = 109;

// Controls of the Variations dialog (OPTIONDLG).
constexpr int IDC_HARBOUR = 100;
constexpr int IDC_TOLLVANE = 101;
constexpr int IDC_LANE_AND_ROW = 102;
constexpr int IDC_OPTION_NEW = 103;
constexpr int IDC_OPTION_RESTART = 104;
constexpr int IDC_OPTION_CANCEL = 105;
constexpr int IDC_FOUNDATION_MOVABLE = 106;

// Controls of the About box (ABOUTDLG).
constexpr int IDC_ABOUT_OK = 100;

// Controls of the saved-game name dialog (NAMEDLG).
constexpr int IDC_FILE_NAME = 100;
constexpr int IDC_NAME_OK = 101;
constexpr int IDC_NAME_CANCEL = 102;
