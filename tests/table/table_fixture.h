// A window that shows the table as the game's own window does, and a fixture around it.
#pragma once

#include "platform/platform.h"
#include "platform/resource.h"
#include "platform/testing.h"
#include "rules/card.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// A top-level window of our own class whose painting and mouse go to the main window's
// procedure, with the client area asked for.
HWND OpenTableWindow(int clientWidth, int clientHeight);

// Sets the whole position: the columns' cards in slot order and the four foundation tops.
void SetColumns(std::initializer_list<std::initializer_list<Card>> columns);
void SetFoundations(Card f8, Card f9, Card f10, Card f11);
std::vector<Card> ColumnCards(int column);

// How many times each card code 0..51 is on the table or in the hand, foundations counted
// by their top card only.
std::vector<int> CardsSeen();

// Layer reset, a class-3 table window of 800 x 420 with the card images loaded from
// `art`, an empty position, the hand empty, the history block obtained and restarted.
// TearDown frees it all and checks that no drawing object is left over.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reloads the images of the current class from another resource table.
    void UseArt(const ResourceTable* art);
    void Pump();
    // Bitmaps alive now that were not alive when the test began.
    int LiveBitmaps() const { return testing_platform::Live().bitmaps - baseline.bitmaps; }

    HWND window = nullptr;
    testing_platform::LiveCounts baseline{};
    virtual const ResourceTable* Art();
};
