// What the layer's tests share: a small resource table of their own, a window whose
// procedure records what it receives, and a fixture that resets the layer around each test.
#pragma once

#include "platform/platform.h"
#include "platform/resource.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Menu commands and bitmaps of the test table.
constexpr UINT CMD_OPEN = 200;
constexpr UINT CMD_CLOSE = 201;  // grayed in the template
constexpr UINT CMD_EXIT = 202;
constexpr UINT CMD_ABOUT = 210;

const ResourceTable& LayerResources();

// The fake frame: four pixels each side, a 20-pixel title bar, and SM_CYMENU for a menu.
constexpr int FRAME_X = 8;
constexpr int FRAME_Y = 28;

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages the recording window procedure saw, in order.
std::vector<Seen>& SeenMessages();
std::vector<UINT> SeenOf(HWND hwnd);  // just the message numbers for one window
// Called by the recording procedure for every message before it records it; the result
// replaces the default handling when it returns true.
using ProcHook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetProcHook(ProcHook hook);

// Registers "LayerClass" (with a menu when asked) and makes a window of that client size.
HWND MakeWindow(int clientWidth, int clientHeight, UINT classStyle = CS_DBLCLKS,
                bool withMenu = false, bool show = true);

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
