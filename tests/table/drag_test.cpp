// Picking a card up and dragging its image: the pick-up, the strips a move repaints, the
// trail a drag must not leave, and the release caught up after the button went up unseen.
#include "platform/testing.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "table/card_images.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_platform::Invalidations;

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rectangles that were invalidated with something in them; every request erases.
std::vector<RECT> NonEmptyInvalidations() {
    std::vector<RECT> rects;
    for (const auto& r : Invalidations()) {
        EXPECT_TRUE(r.erase);
        if (r.rect.right > r.rect.left && r.rect.bottom > r.rect.top) rects.push_back(r.rect);
    }
    return rects;
}

class DragTest : public TableFixture {
protected:
    void Deal() {
        // Column 4 holds three cards, its last at (504, 6); column 3 ends in the two of hearts.
        SetColumns({{}, {}, {}, {20, 14}, {37, 38, 39}, {2}, {8}});
        SetFoundations(NO_CARD, 17, 26, NO_CARD);
    }
};

TEST_F(DragTest, PressTakesTheLastCardOrAMovableFoundationTop) {
    struct Case {
        const char* what;
        Variation rules;
        int x, y;
        Card held;
        Pile source;
        int imageX, imageY;
        Card foundation9, foundation10;
        std::size_t column4Length;
    };
    const Case cases[] = {
        {"last card of a column", 0, 510, 20, 39, 4, 504, 6, 17, 26, 2},
        {"visible quarter of a covered card", 0, 470, 50, NO_CARD, 0, 0, 0, 17, 26, 3},
        {"empty column", 0, 30, 50, NO_CARD, 0, 0, 0, 17, 26, 3},
        {"bare cloth", 0, 300, 50, NO_CARD, 0, 0, 0, 17, 26, 3},
        {"foundation, not movable", 0, 420, 150, NO_CARD, 0, 0, 0, 17, 26, 3},
        {"five of hearts, movable", FOUNDATION_MOVABLE, 420, 150, 17, 9, 390, 108, 16, 26, 3},
        {"an ace, movable", FOUNDATION_MOVABLE, 400, 300, 26, 10, 390, 210, 17, NO_CARD, 3},
        {"empty foundation, movable", FOUNDATION_MOVABLE, 420, 50, NO_CARD, 0, 0, 0, 17, 26, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal();
        variation = c.rules;
        testing_platform::ClearInvalidations();
        const int bitmapsBefore = LiveBitmaps();
        BeginDrag(window, c.x, c.y);
        EXPECT_EQ(dragState.pressX, c.x);
        EXPECT_EQ(dragState.pressY, c.y);
        EXPECT_EQ(dragState.heldCard, c.held);
        EXPECT_EQ(position.foundationTops[1], c.foundation9);
        EXPECT_EQ(position.foundationTops[2], c.foundation10);
        EXPECT_EQ(ColumnCards(4).size(), c.column4Length);
        // Nothing is drawn or invalidated at the press.
        EXPECT_TRUE(Invalidations().empty());
        if (c.held != NO_CARD) {
            EXPECT_EQ(dragState.sourcePile, c.source);
            EXPECT_EQ(dragState.imageX, c.imageX);
            EXPECT_EQ(dragState.imageY, c.imageY);
            EXPECT_EQ(dragState.gripX, c.imageX - c.x);
            EXPECT_EQ(dragState.gripY, c.imageY - c.y);
            // The drag image is a card-sized copy of the held card.
            ASSERT_NE(dragState.dragImage, nullptr);
            EXPECT_EQ(LiveBitmaps(), bitmapsBefore + 1);
            BITMAP info = {};
            GetObject(dragState.dragImage, sizeof info, &info);
            EXPECT_EQ(info.bmWidth, 71);
            EXPECT_EQ(info.bmHeight, 96);
            int wrong = 0;
            for (int y = 0; y < 96; ++y) {
                for (int x = 0; x < 71; ++x) {
                    if (testing_platform::BitmapPixelAt(dragState.dragImage, x, y) !=
                        testing_platform::BitmapPixelAt(cardImages[c.held], x, y)) {
                        ++wrong;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            EmptyHand();
        } else {
            EXPECT_EQ(dragState.dragImage, nullptr);
            // Its release has no effect either.
            EndDrag(window, c.x, c.y);
            EXPECT_TRUE(Invalidations().empty());
            EXPECT_EQ(ColumnCards(4).size(), 3u);
        }
    }
}

TEST_F(DragTest, MoveInvalidatesOnlyTheStripsTheImageUncovers) {
    struct Case {
        const char* what;
        int dx, dy;
        std::vector<RECT> expected;
    };
    // The image starts at (504, 6), 71 x 96.
    const std::vector<Case> cases = {
        {"a card width right: all of the old place", 71, 0, {{504, 6, 575, 102}}},
        {"five down: the top five rows", 0, 5, {{504, 6, 575, 11}}},
        {"no displacement: nothing", 0, 0, {}},
        {"up and left", -5, -5, {{570, 6, 575, 102}, {504, 97, 570, 102}}},
        {"right and down", 10, 20, {{504, 6, 514, 102}, {514, 6, 575, 26}}},
        {"two card widths right", 142, 0, {{504, 6, 646, 102}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal();
        BeginDrag(window, 510, 20);
        testing_platform::ClearInvalidations();
        TrackDrag(window, MK_LBUTTON, MAKELPARAM(510 + c.dx, 20 + c.dy));
        const std::vector<RECT> got = NonEmptyInvalidations();
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i] == c.expected[i])
                << i << ": " << got[i].left << "," << got[i].top << "," << got[i].right << ","
                << got[i].bottom;
        }
        EXPECT_EQ(dragState.imageX, 504 + c.dx);
        EXPECT_EQ(dragState.imageY, 6 + c.dy);
        EmptyHand();
    }
}

TEST_F(DragTest, DragLeavesNoTrail) {
    SetColumns({{20, 21, 22}, {23, 24}, {25}, {26, 27, 28, 29}, {30, 31}, {32}, {33, 34}, {35}});
    SetFoundations(0, 13, NO_CARD, 39);
    InvalidateRect(window, nullptr, TRUE);
    Pump();
    // Pick up the last card of column 1, at (17, 108).
    testing_platform::MouseDown(window, 40, 150);
    Pump();
    ASSERT_EQ(dragState.heldCard, 24);
    // Small steps, steps in every direction, jumps wider than a card and a pause.
    const int path[][2] = {{43, 152}, {60, 152}, {60, 130}, {30, 170}, {200, 240}, {120, 100},
                           {121, 101}, {121, 101}, {400, 60}, {380, 90}, {700, 300}, {10, 400}};
    // Sent, not queued, and nothing pumped: each move must repaint its strips at once.
    for (const auto& p : path) {
        SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p[0], p[1]));
    }
    ASSERT_EQ(dragState.imageX, 10 - 23);
    ASSERT_EQ(dragState.imageY, 400 - 42);
    int width = 0, height = 0;
    const std::vector<DWORD> dragged = testing_platform::ClientPixels(window, &width, &height);

    // A fresh full paint of the same position, with the image drawn on top where it is now.
    InvalidateRect(window, nullptr, TRUE);
    Pump();
    HDC dc = GetDC(window);
    BlitBitmap(dc, dragState.dragImage, dragState.imageX, dragState.imageY, 71, 96);
    ReleaseDC(window, dc);
    const std::vector<DWORD> expected = testing_platform::ClientPixels(window, &width, &height);

    ASSERT_EQ(dragged.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < dragged.size(); ++i) {
        if (dragged[i] != expected[i]) ++differing;
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(DragTest, ButtonFoundUpQueuesTheReleaseThere) {
    Deal();
    BeginDrag(window, 40, 340);
    ASSERT_EQ(dragState.heldCard, 14);
    TrackDrag(window, MK_LBUTTON, MAKELPARAM(60, 300));
    // Seen again over column 5 without the button: nothing moves yet, the release is queued.
    TrackDrag(window, 0, MAKELPARAM(500, 150));
    EXPECT_EQ(dragState.heldCard, 14);
    EXPECT_EQ(dragState.imageX, 17 + 20);
    Pump();
    EXPECT_EQ(dragState.heldCard, NO_CARD);
    EXPECT_EQ(ColumnCards(5), (std::vector<Card>{2, 14}));
    EXPECT_EQ(moveHistory.count, 2);
    // A second release, queued in the same way, finds the hand empty and does nothing.
    PostMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(500, 150));
    testing_platform::ClearInvalidations();
    Pump();
    EXPECT_EQ(moveHistory.count, 2);
    EXPECT_TRUE(Invalidations().empty());
}

TEST_F(DragTest, ReleaseOutsideTheWindowIsCaughtUpWhenThePointerComesBack) {
    Deal();
    testing_platform::MouseDown(window, 40, 340);
    Pump();
    testing_platform::MouseMove(window, 100, 300, true);
    Pump();
    testing_platform::MouseUp(window, -30, 300);
    Pump();
    // The release was not seen: the card is still in the hand, its image where it was.
    EXPECT_EQ(dragState.heldCard, 14);
    EXPECT_EQ(dragState.imageX, 17 + 60);
    testing_platform::MouseMove(window, 500, 150, false);
    Pump();
    EXPECT_EQ(dragState.heldCard, NO_CARD);
    EXPECT_EQ(ColumnCards(5), (std::vector<Card>{2, 14}));
}

}  // namespace
