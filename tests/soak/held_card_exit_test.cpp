// Found by the soak: ending the program while a card is in the hand must let its drag image
// go with the card images, whichever way the window is closed.
#include "platform/resource.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "rules/position.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"
#include "table/drag.h"
#include "table/geometry.h"

#include <gtest/gtest.h>

using namespace testing_platform;

TEST(SoakFindings, EndingWithACardInTheHandLeavesNoBitmap) {
    for (const bool fromMenu : {true, false}) {
        Reset();
        RegisterResources(&programResources);
        dragState.heldCard = NO_CARD;
        dragState.dragImage = nullptr;
        InitApplication(reinterpret_cast<HINSTANCE>(0x5001));
        ASSERT_TRUE(InitInstance(reinterpret_cast<HINSTANCE>(0x5001), SW_SHOWNORMAL));
        HWND window = gameWindows.mainWindow;
        ASSERT_TRUE(PumpMessages());

        // Press on the last card of column 0: it is in the hand, with its drag image.
        const POINT at = PileOrigin(0, ColumnLength(0) - 1);
        MouseDown(window, at.x + cardMetrics.cardWidth / 2, at.y + cardMetrics.cardHeight / 2);
        ASSERT_TRUE(PumpMessages());
        ASSERT_NE(dragState.heldCard, NO_CARD);

        if (fromMenu) {
            ASSERT_TRUE(ChooseMenuItem(window, IDM_EXIT));
        } else {
            CloseWindow(window);
        }
        EXPECT_FALSE(PumpMessages());
        EXPECT_EQ(Live().bitmaps, 0) << (fromMenu ? "Exit" : "the close box")
                                     << " with a card in the hand";
        EXPECT_EQ(dragState.dragImage, nullptr);
    }
}
