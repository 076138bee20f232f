// The painted table pixel by pixel, the start-up logo, image loading and the resize reaction.
#include "platform/testing.h"
#include "rules/position.h"
#include "table/card_images.h"
#include "table/geometry.h"
#include "table/paint.h"
#include "tests/table/table_fixture.h"
#include "tests/table/test_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr DWORD GREEN = 0x00007F00;
constexpr DWORD WHITE = 0x00FFFFFF;
constexpr DWORD BLACK = 0x00000000;

// The client pixels with their width, read once.
struct Pixels {
    std::vector<DWORD> data;
    int width = 0, height = 0;
    explicit Pixels(HWND window) { data = testing_platform::ClientPixels(window, &width, &height); }
    DWORD at(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)]; }
};

// Counts the pixels of the client rectangle [x, x+w) x [y, y+h) that differ from the
// bitmap's top-left w x h pixels starting at (bx, by).
int DiffersFromBitmap(const Pixels& p, int x, int y, int w, int h, HBITMAP bitmap, int bx = 0, int by = 0) {
    int wrong = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            if (p.at(x + i, y + j) != testing_platform::BitmapPixelAt(bitmap, bx + i, by + j)) ++wrong;
        }
    }
    return wrong;
}

class PaintTest : public TableFixture {
protected:
    void PaintAll() {
        InvalidateRect(window, nullptr, TRUE);
        Pump();
    }
};

// An empty pile: exactly one card's area, black outline, white inside, cloth around it
// (black where the cloth meets the window's left edge).
void ExpectEmptyPlace(const Pixels& p, POINT at) {
    const int w = cardMetrics.cardWidth, h = cardMetrics.cardHeight;
    int wrong = 0;
    for (int y = at.y - 1; y <= at.y + h; ++y) {
        for (int x = at.x - 1; x <= at.x + w; ++x) {
            if (x < 0) continue;
            const bool outside = x < at.x || x >= at.x + w || y < at.y || y >= at.y + h;
            const bool edge = x == at.x || x == at.x + w - 1 || y == at.y || y == at.y + h - 1;
            DWORD expected = outside ? GREEN : edge ? BLACK : WHITE;
            if (outside && x == 0) expected = BLACK;
            if (p.at(x, y) != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "empty place at " << at.x << ", " << at.y;
}

TEST_F(PaintTest, EmptyPlacesAreWhiteOutlinedCardAreas) {
    SetColumns({{20, 21}, {}, {}, {}, {}, {30}});
    SetFoundations(12, NO_CARD, 26, NO_CARD);
    PaintAll();
    const Pixels p(window);
    ExpectEmptyPlace(p, PileOrigin(9, 0));   // (390, 108)
    ExpectEmptyPlace(p, PileOrigin(11, 0));  // (390, 312)
    ExpectEmptyPlace(p, PileOrigin(4, 0));   // (469, 6)
    ExpectEmptyPlace(p, PileOrigin(7, 0));   // (469, 312)
    ExpectEmptyPlace(p, PileOrigin(1, 0));  // (0, 108), on the window's left line
    // A foundation with a card shows its top card alone.
    EXPECT_EQ(DiffersFromBitmap(p, 390, 6, 71, 96, cardImages[12]), 0);
    EXPECT_EQ(DiffersFromBitmap(p, 390, 210, 71, 96, cardImages[26]), 0);
}

TEST_F(PaintTest, ClothHasTheBlackLineOnTheLeftAndTopEdgesOnly) {
    SetColumns({{20}, {21}, {22}, {23}, {24}, {25}, {27}, {28}});
    SetFoundations(0, 13, NO_CARD, NO_CARD);
    PaintAll();
    const Pixels p(window);
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 420);
    int wrong = 0;
    for (int x = 0; x < p.width; ++x) {
        if (p.at(x, 0) != BLACK) ++wrong;               // top line
        if (x > 0 && p.at(x, p.height - 1) != GREEN) ++wrong;  // no bottom line
        if (x > 0 && p.at(x, 3) != GREEN) ++wrong;      // the gap above the first row
    }
    for (int y = 0; y < p.height; ++y) {
        if (p.at(p.width - 1, y) != GREEN && y > 0) ++wrong;  // no right line
    }
    // Left line wherever no card lies on it: the row gaps and below the last row.
    for (int y : {1, 5, 102, 107, 204, 209, 306, 311, 408, 419}) {
        if (p.at(0, y) != BLACK) ++wrong;
        if (p.at(1, y) != GREEN) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PaintTest, ColumnCardsFanOutAQuarterCardAndTheNineteenthMeetsTheFoundations) {
    SetColumns({{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38},
                {}, {}, {},
                {0, 1, 2}});
    SetFoundations(12, NO_CARD, NO_CARD, NO_CARD);
    PaintAll();
    const Pixels p(window);
    // The last card lies whole at 319..389; the foundation begins at 390.
    EXPECT_EQ(DiffersFromBitmap(p, 319, 6, 71, 96, cardImages[38]), 0);
    EXPECT_EQ(DiffersFromBitmap(p, 390, 6, 71, 96, cardImages[12]), 0);
    // Each covered card shows its left quarter, from its own origin to the next card's.
    for (int i = 0; i < 18; ++i) {
        const int x = PileOrigin(0, i).x;
        const int next = PileOrigin(0, i + 1).x;
        EXPECT_EQ(DiffersFromBitmap(p, x, 6, next - x, 96, cardImages[20 + i]), 0) << "card " << i;
    }
    EXPECT_EQ(DiffersFromBitmap(p, 469, 6, 17, 96, cardImages[0]), 0);
    EXPECT_EQ(DiffersFromBitmap(p, 486, 6, 18, 96, cardImages[1]), 0);
    EXPECT_EQ(DiffersFromBitmap(p, 504, 6, 71, 96, cardImages[2]), 0);
    EXPECT_EQ(p.at(575, 50), GREEN);
}

// The logo fixture serves a patterned logo that holds no pixel of the table's green.
class LogoTest : public TableFixture {
protected:
    const ResourceTable* Art() override { return GeneratedArt(); }

    // The rectangle of non-cloth pixels must be exactly [x, x+w) x [y, y+h).
    void ExpectLogoAt(int x, int y, int w, int h) {
        const Pixels p(window);
        int outsideNotGreen = 0, insideGreen = 0;
        for (int j = 1; j < p.height; ++j) {
            for (int i = 1; i < p.width; ++i) {
                const bool inside = i >= x && i < x + w && j >= y && j < y + h;
                if (inside && p.at(i, j) == GREEN) ++insideGreen;
                if (!inside && p.at(i, j) != GREEN) ++outsideNotGreen;
            }
        }
        EXPECT_EQ(insideGreen, 0);
        EXPECT_EQ(outsideNotGreen, 0);
        EXPECT_EQ(p.at(0, 0), BLACK);
    }
};

TEST_F(LogoTest, SqueezedPerAxisAndCentred) {
    testing_platform::ResizeClient(window, 400, 300);
    Pump();
    const testing_platform::LiveCounts before = testing_platform::Live();
    ShowLogo(window, nullptr);
    // 3/4 of 300 = 225 limits the height; the width stays 216.
    ExpectLogoAt(92, 37, 216, 225);
    const testing_platform::LiveCounts after = testing_platform::Live();
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.brushes, before.brushes);
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
}

TEST_F(LogoTest, NeverEnlargedAndCopiedUnchanged) {
    testing_platform::ResizeClient(window, 1000, 600);
    Pump();
    ShowLogo(window, nullptr);
    ExpectLogoAt(392, 170, 216, 260);
    HBITMAP logo = LoadBitmap(nullptr, "logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(DiffersFromBitmap(Pixels(window), 392, 170, 216, 260, logo), 0);
    DeleteObject(logo);
}

TEST_F(LogoTest, SmallClientSqueezesBothAxes) {
    testing_platform::ResizeClient(window, 200, 100);
    Pump();
    ShowLogo(window, nullptr);
    // 150 x 75, at ((200 - 150) / 2, (100 - 75) / 2) = (25, 12).
    ExpectLogoAt(25, 12, 150, 75);
}

TEST_F(LogoTest, MissingLogoLeavesTheClothAlone) {
    RegisterResources(GeneratedArt("logo"));
    testing_platform::ResizeClient(window, 400, 300);
    Pump();
    ShowLogo(window, nullptr);
    ExpectLogoAt(0, 0, 0, 0);
}

class LoadTest : public TableFixture {
protected:
    const ResourceTable* Art() override { return GeneratedArt(); }
};

TEST_F(LoadTest, EverySlotHoldsAnImageOfTheClassSizeExceptTheTwoSpares) {
    struct Size {
        SizeClass cls;
        int w, h;
    };
    for (const Size s : {Size{SIZE_SMALL, 39, 27}, Size{SIZE_MEDIUM, 51, 70}, Size{SIZE_LARGE, 71, 96}}) {
        FreeCardImages();
        ASSERT_TRUE(LoadCardImages(nullptr, s.cls));
        for (int n = 0; n < CARD_IMAGE_SLOTS; ++n) {
            if (n == 52 || n == 53) {
                EXPECT_EQ(cardImages[n], nullptr);
                continue;
            }
            ASSERT_NE(cardImages[n], nullptr) << n;
            BITMAP info = {};
            GetObject(cardImages[n], sizeof info, &info);
            EXPECT_EQ(info.bmWidth, s.w) << int(s.cls) << " image " << n;
            EXPECT_EQ(info.bmHeight, s.h) << int(s.cls) << " image " << n;
        }
        EXPECT_EQ(LiveBitmaps(), 53);
    }
}

TEST_F(LoadTest, MissingImageStopsTheLoadAndFreeEmptiesEverySlot) {
    FreeCardImages();
    RegisterResources(GeneratedArt("card317"));
    EXPECT_FALSE(LoadCardImages(nullptr, SIZE_LARGE));
    for (int n = 0; n < CARD_IMAGE_SLOTS; ++n) {
        EXPECT_EQ(cardImages[n] != nullptr, n < 17) << "slot " << n;
    }
    EXPECT_EQ(LiveBitmaps(), 17);
    FreeCardImages();
    for (HBITMAP image : cardImages) EXPECT_EQ(image, nullptr);
    EXPECT_EQ(LiveBitmaps(), 0);
    FreeCardImages();  // also with nothing loaded
}

TEST_F(LoadTest, MissingBackFailsTheLoad) {
    FreeCardImages();
    RegisterResources(GeneratedArt("card254"));
    EXPECT_FALSE(LoadCardImages(nullptr, SIZE_MEDIUM));
    EXPECT_NE(cardImages[51], nullptr);
    EXPECT_EQ(cardImages[54], nullptr);
}

class ResizeTest : public TableFixture {
protected:
    const ResourceTable* Art() override { return GeneratedArt(); }
    void SetUp() override {
        TableFixture::SetUp();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        testing_platform::ClearInvalidations();
    }
    // Exactly one request: the whole client area, with erasing.
    void ExpectWholeRepaintRequested() {
        const auto& records = testing_platform::Invalidations();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_TRUE(records[0].whole);
        EXPECT_TRUE(records[0].erase);
        EXPECT_EQ(records[0].hwnd, window);
    }
};

TEST_F(ResizeTest, SameClassReloadsNothingAndAsksForARepaint) {
    HBITMAP before[CARD_IMAGE_SLOTS];
    std::copy(std::begin(cardImages), std::end(cardImages), before);
    ResizeTable(window, nullptr, 1000, 700);
    EXPECT_EQ(sizeClass, SIZE_LARGE);
    EXPECT_TRUE(std::equal(std::begin(cardImages), std::end(cardImages), before));
    ExpectWholeRepaintRequested();
    EXPECT_EQ(testing_platform::CurrentCursorName(), "IDC_ARROW");
    EXPECT_TRUE(testing_platform::MessageBoxes().empty());
}

TEST_F(ResizeTest, NewClassReloadsTheSetAtItsSize) {
    ResizeTable(window, nullptr, 600, 320);
    EXPECT_EQ(sizeClass, SIZE_MEDIUM);
    BITMAP info = {};
    ASSERT_NE(cardImages[0], nullptr);
    GetObject(cardImages[0], sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 51);
    EXPECT_EQ(info.bmHeight, 70);
    EXPECT_EQ(LiveBitmaps(), 53);  // the old set is gone
    ExpectWholeRepaintRequested();
    EXPECT_EQ(testing_platform::CurrentCursorName(), "IDC_ARROW");  // given back
    EXPECT_TRUE(testing_platform::MessageBoxes().empty());
    // The repaint draws the medium set.
    SetColumns({{5}});
    Pump();
    EXPECT_EQ(DiffersFromBitmap(Pixels(window), 0, 4, 51, 70, cardImages[5]), 0);
}

TEST_F(ResizeTest, UnloadableSetEndsTheProgram) {
    RegisterResources(GeneratedArt("card140"));
    ResizeTable(window, nullptr, 300, 200);
    const auto& boxes = testing_platform::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(boxes[0].text, "Not enough system memory.");
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[0].type, MB_OK);
    for (HBITMAP image : cardImages) EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(testing_platform::Invalidations().empty());  // no repaint asked
    EXPECT_EQ(testing_platform::CurrentCursorName(), "IDC_WAIT");  // the hourglass stays
    int exitCode = -1;
    EXPECT_FALSE(testing_platform::PumpMessages(100000, &exitCode));
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
