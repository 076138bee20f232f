// A main window with the Undo and Redo items and a status line, for the history and score tests.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

class GameWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool UndoEnabled() const;
    bool RedoEnabled() const;
    void EnableItem(UINT id, bool enabled) const;
    std::string StatusText() const;
    bool StatusVisible() const;
    // Invalidations of the whole main window with erasing since the last ClearInvalidations.
    int WholeRepaints() const;

    HWND mainWindow = nullptr;
    HWND statusLine = nullptr;
};
