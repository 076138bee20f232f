// Menus from a template: item states, what EnableMenuItem and GetMenuState return, and
// choosing an item, which posts WM_COMMAND unless it is grayed.
#include "tests/platform/layer_fixture.h"

using namespace testing_platform;

namespace {

// Checks menu states and item choice on a window whose class names the fixture's "LayerMenu"
// template. SetUp makes the window, fetches its menu handle, then pumps the queue and clears the
// record, so the tests see only messages they cause themselves. States are changed through the
// menu handle and items are chosen through the window; both reach the same menu.
class MenusTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window = MakeWindow(200, 100, CS_DBLCLKS, true);
        menu = GetMenu(window);
        PumpMessages();
        SeenMessages().clear();
    }
    HWND window = nullptr;
    HMENU menu = nullptr;
};

TEST_F(MenusTest, StatesComeFromTheTemplateAndChangeByCommand) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuState(menu, CMD_OPEN, MF_BYCOMMAND), MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, CMD_CLOSE, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, CMD_ABOUT, MF_BYCOMMAND), MF_ENABLED);  // in the second popup
    // An unknown id gives all bits set, which cannot be taken for MF_ENABLED or MF_GRAYED.
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // EnableMenuItem gives back the state before the change.
    EXPECT_EQ(EnableMenuItem(menu, CMD_CLOSE, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, CMD_CLOSE, MF_BYCOMMAND), MF_ENABLED);
    // Setting a state the item already has still returns the earlier state, here the one left by
    // the first call.
    EXPECT_EQ(EnableMenuItem(menu, CMD_CLOSE, MF_ENABLED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(menu, CMD_OPEN, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(GetMenuState(menu, CMD_OPEN, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 999, MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(reinterpret_cast<HMENU>(0x70), CMD_OPEN, MF_GRAYED), -1);
}

TEST_F(MenusTest, ChoosingAnItemPostsItsCommandUnlessItIsGrayed) {
    EXPECT_TRUE(ChooseMenuItem(window, CMD_EXIT));
    EXPECT_FALSE(ChooseMenuItem(window, CMD_CLOSE));  // grayed
    EXPECT_FALSE(ChooseMenuItem(window, 0));          // a popup or separator
    EXPECT_FALSE(ChooseMenuItem(window, 999));
    EXPECT_TRUE(SeenOf(window).empty());  // posted, not sent
    PumpMessages();
    // One WM_COMMAND for four choices: the three refused ones posted nothing.
    ASSERT_EQ(SeenOf(window), (std::vector<UINT>{WM_COMMAND}));
    EXPECT_EQ(SeenMessages().back().wParam, CMD_EXIT);
    EXPECT_EQ(SeenMessages().back().lParam, 0);

    // Choosing looks at the current state, not at the template's, so the item refused above is
    // accepted once enabled.
    EnableMenuItem(menu, CMD_CLOSE, MF_ENABLED);
    EXPECT_TRUE(ChooseMenuItem(window, CMD_CLOSE));
}

TEST_F(MenusTest, EachWindowHasItsOwnCopyOfTheClassMenu) {
    HWND second = MakeWindow(200, 100, CS_DBLCLKS, true);
    HMENU other = GetMenu(second);
    ASSERT_NE(other, menu);
    EnableMenuItem(other, CMD_OPEN, MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, CMD_OPEN, MF_BYCOMMAND), MF_ENABLED);
    DestroyWindow(second);
    // The menu goes with its window, and the stale handle then answers like an unknown item.
    EXPECT_EQ(GetMenuState(other, CMD_OPEN, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenu(MakeWindow(50, 50)), nullptr);  // a class without a menu
}

}  // namespace
