// The millisecond clock (fake under tests, wrapping at 32 bits), Sleep on the fake clock,
// wsprintf's conversions, cursors and the help viewer's records.
#include "tests/platform/layer_fixture.h"

#include <climits>
#include <string>

using namespace testing_platform;

namespace {

// Checks the platform layer through values that a test can set or read back: a fake clock, a text
// buffer, the name of the current cursor, and lists of recorded message boxes and help calls. The
// clock, cursor and help tests build on the state their earlier lines left, so inserting or moving
// a call changes what the later lines must expect.
class ClockTextTest : public LayerTest {};

TEST_F(ClockTextTest, TheClockWrapsAndCountsItsReads) {
    EXPECT_EQ(GetCurrentTime(), 0u);
    SetClock(0xFFFFFFFFu - 4);
    EXPECT_EQ(GetCurrentTime(), 0xFFFFFFFBu);
    // Five of the ten milliseconds bring 0xFFFFFFFB round to zero and the other five give 5.
    AdvanceClock(10);
    EXPECT_EQ(GetCurrentTime(), 5u);
    Sleep(3000);  // no real wait: the fake clock moves on
    EXPECT_EQ(GetCurrentTime(), 3005u);
    // Counts the four GetCurrentTime calls above. Setting, advancing and sleeping add nothing, so
    // a further read placed before this line would break the count.
    EXPECT_EQ(ClockReads(), 4u);
    // The start-up wait with the wrapping sum: t0 + 3000 is small, the wait ends at once.
    SetClock(0xFFFFFFFFu - 1000);
    DWORD t0 = GetCurrentTime();
    // t0 is 0xFFFFFC17, 1001 ms short of the wrap, so the unsigned sum comes out as 1999.
    DWORD until = t0 + 3000;
    EXPECT_LT(until, t0);
    EXPECT_GE(GetCurrentTime(), until);
}

TEST_F(ClockTextTest, WsprintfFormatsTheConversionsTheGameUses) {
    struct Case {
        std::string expected;
        std::string got;
    };
    char b[1100];
    std::vector<Case> cases;
    // The wsprintf call is an argument, so it has filled b before this body runs. The text is
    // copied at once because the next call writes over the same buffer.
    auto add = [&](const std::string& expected, int length) {
        EXPECT_EQ(length, static_cast<int>(expected.size())) << expected;
        cases.push_back({expected, b});
    };
    add("Score: 92 ", wsprintf(b, "Score: %d ", 92));
    add("YOU WIN !   Score: -9999 ", wsprintf(b, "YOU WIN !   Score: %d ", -9999));
    add("tollsave.007", wsprintf(b, "tollsave.%03d", 7));
    add("tollsave.999", wsprintf(b, "tollsave.%03d", 999));
    // The width of three counts the sign, which leaves room for a single padding zero.
    add("-05", wsprintf(b, "%03d", -5));
    add("4294967295 ff FF", wsprintf(b, "%u %x %X", 0xFFFFFFFFu, 255, 255));
    add("[ab   ] [   ab] [a]", wsprintf(b, "[%-5s] [%5s] [%.1s]", "ab", "ab", "abc"));
    add("-2147483648 100% x", wsprintf(b, "%d 100%% %c", INT_MIN, 'x'));
    add("(null)", wsprintf(b, "%s", static_cast<const char*>(nullptr)));
    add("0x1f 12", wsprintf(b, "%#x %ld", 31, 12));
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // As the classic call, never more than 1024 bytes with the terminator.
    std::string longText(2000, 'z');
    EXPECT_EQ(wsprintf(b, "%s", longText.c_str()), 1023);
}

TEST_F(ClockTextTest, CursorsAreTheTwoSystemOnesAndSetCursorHandsBackTheOld) {
    EXPECT_EQ(CurrentCursorName(), "IDC_ARROW");
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, "IDC_CROSS"), nullptr);
    HCURSOR old = SetCursor(wait);
    // This holds only if loading a system cursor gives the same handle that the layer started
    // with.
    EXPECT_EQ(old, arrow);
    EXPECT_EQ(CurrentCursorName(), "IDC_WAIT");
    SetCursor(old);
    EXPECT_EQ(CurrentCursorName(), "IDC_ARROW");
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x30)), nullptr);  // unknown: nothing changes
    EXPECT_EQ(CurrentCursorName(), "IDC_ARROW");
    EXPECT_NE(LoadIcon(nullptr, "LAYERICON"), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "LAYERICON"), LoadIcon(nullptr, "layericon"));
    EXPECT_EQ(LoadIcon(nullptr, "stripes"), nullptr);  // a bitmap is not an icon
}

TEST_F(ClockTextTest, HelpCallsAreRecordedAndAMissingFileIsToldInABoxThatNamesIt) {
    HWND w = MakeWindow(50, 50);
    EXPECT_FALSE(WinHelp(w, "no-such-help.hlp", HELP_INDEX, 0));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].owner, w);
    EXPECT_EQ(MessageBoxes()[0].text, "Cannot open the help file no-such-help.hlp.");
    EXPECT_EQ(MessageBoxes()[0].type, static_cast<UINT>(MB_OK));
    // HELP_QUIT succeeds although the file is missing, and the failed call before it stays in the
    // record too.
    EXPECT_TRUE(WinHelp(w, "no-such-help.hlp", HELP_QUIT, 0));
    EXPECT_EQ(MessageBoxes().size(), 1u) << "closing the viewer says nothing";
    ASSERT_EQ(HelpCalls().size(), 2u);
    EXPECT_EQ(HelpCalls()[0].file, "no-such-help.hlp");
    EXPECT_EQ(HelpCalls()[0].command, HELP_INDEX);
    EXPECT_EQ(HelpCalls()[1].command, HELP_QUIT);
}

}  // namespace
