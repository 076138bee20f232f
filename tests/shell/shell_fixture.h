// A fixture that starts the game through the layer headless, with a scripted clock, calendar
// and memory, its own settings directory and a deal that tests can rely on: the calendar stands
// at 0, so the first game is seed 0's, and DealKnownGame lays out one whose every card is known.
#pragma once

#include "platform/testing.h"
#include "rules/card.h"

#include <gtest/gtest.h>

#include <string>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh layer (no windows, default fakes) and fresh game state, same directories.
    void FreshStart();

    // Registers the class and makes the main window, as WinMain does before its loop.
    HWND CreateProgram();
    // CreateProgram, then the loop until the first game is dealt and painted.
    HWND StartProgram();
    // Deals dealOrder 0..51 under Lane && Row by Restart, so every card's place is known:
    // column c holds c, c + 8, c + 16, ... (7 cards in 0..3, 6 in 4..7).
    void DealKnownGame();

    // Presses and lets go in the middle of a column's last card; the game then moves it to
    // the first pile that takes it.
    void ClickColumn(int column);
    bool IsGrayed(UINT id) const;
    std::string StatusText() const;
    bool StatusVisible() const;
    // The settings file, as text; empty when there is none.
    std::string SettingsFile() const;
    void WriteSettingsFile(const std::string& text) const;
    bool SettingsFileExists() const;

    HWND mainWindow = nullptr;
    std::string configDirectory;
};

// Every card code that lies on the table (columns, and foundations up to their tops),
// counted; a healthy table counts each of the 52 codes once.
int CountCardsOnTable(int counts[52]);
int CardsInColumns();
