// Command numbers of the main menu, shared by the menu template and the game.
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
