// The soak driver's core: starting and ending the program, delivering each input through the
// layer, following it in the model and checking the game afterwards.
#include "tests/soak/soak_driver.h"

#include "platform/resource.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "rules/history.h"
#include "rules/score.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"
#include "table/drag.h"
#include "table/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// Plays the real program in-process. An input is noted in the trail, delivered through the layer
// and pumped until the queue is empty; the model then makes the same step and Check compares the
// two. Start must come first, because it sets main_ and the model that the other steps use. Pump's
// result steers them: on false the program has ended, so they return without touching the model.
// The first failure is kept in failure_, and later checks and Stop then do nothing.
HINSTANCE const SOAK_INSTANCE = reinterpret_cast<HINSTANCE>(0x5000);
constexpr std::size_t TRAIL_LENGTH = 40;

const char* CommandName(UINT id) {
    switch (id) {
    case IDM_EXIT: return "Exit";
    case IDM_NEW: return "New";
    case IDM_RESTART: return "Restart";
    case IDM_ABOUT: return "About";
    case IDM_HELP: return "Help";
    case IDM_UNDO: return "Undo";
    case IDM_SAVE: return "Save";
    case IDM_LOAD: return "Load";
    case IDM_VARIATIONS: return "Variations";
    case IDM_REDO: return "Redo";
    default: return "?";
    }
}

// The smallest client area that takes each class's table, as figures (the game computes
// them from its card metrics): large cards from 789 x 414, medium from 567 x 300.
struct ClassFloor {
    SizeClass cls;
    int width, height;
};
// The order matters: ExpectedClass takes the first floor that fits, so the larger class must stand
// first. With 800 x 300 the large floor fails on height (300 < 414) and the medium one fits
// exactly.
constexpr ClassFloor CLASS_FLOORS[] = {{SIZE_LARGE, 789, 414}, {SIZE_MEDIUM, 567, 300}};

SizeClass ExpectedClass(int width, int height) {
    for (const ClassFloor& floor : CLASS_FLOORS) {
        if (width >= floor.width && height >= floor.height) return floor.cls;
    }
    return SIZE_SMALL;
}

// Names only the counts that are not zero, so an empty string means that nothing is held;
// AfterQuit relies on that.
std::string LeftOver(const testing_platform::LiveCounts& live) {
    std::ostringstream text;
    if (live.windows) text << " windows " << live.windows;
    if (live.deviceContexts) text << " device contexts " << live.deviceContexts;
    if (live.bitmaps) text << " bitmaps " << live.bitmaps;
    if (live.brushes) text << " brushes " << live.brushes;
    if (live.globalBlocks) text << " memory blocks " << live.globalBlocks;
    if (live.files) text << " open files " << live.files;
    if (live.procInstances) text << " dialog procedures " << live.procInstances;
    return text.str();
}

}  // namespace

SoakDriver::SoakDriver(std::uint32_t seed, std::string directory)
    : rng_(seed), directory_(std::move(directory)) {}

// Draws from rng_ in a fixed order (screen, wrap chance, clock). Adding or reordering a draw
// changes all later ones, so a known seed would no longer replay the same run.
void SoakDriver::Start() {
    using namespace testing_platform;
    Reset();
    RegisterResources(&programResources);
    SetCurrentDirectory(directory_);
    SetConfigDirectory(directory_);
    // Screens of each size class; the first deal then meets a window of that class.
    static const int screens[][2] = {{1024, 738}, {1280, 994}, {860, 600}, {800, 300}, {640, 460}};
    // The bound must equal the number of rows in screens.
    const int* screen = screens[Below(5)];
    SetScreenMetrics(screen[0], screen[1], 20);
    SetCalendar(calendar_);
    // Now and then the millisecond count is about to wrap as the program starts.
    SetClock(Chance(15) ? 0xFFFFFFFFu - static_cast<DWORD>(Below(4000))
                        : static_cast<DWORD>(Below(1000000)));
    SetDialogScript([this](HWND dialog, const std::string& name) { Dialog(dialog, name); });
    // A new process: the game's module state as a program starts with it.
    gameWindows = GameWindows{nullptr, nullptr, nullptr};
    scoreState = ScoreState{0, 0};
    moveHistory = MoveHistory{nullptr, 0};
    dragState = DragState{0, 0, NO_CARD, NO_PILE, nullptr, 0, 0, 0, 0};
    variation = 1;

    Note("start on a " + std::to_string(screen[0]) + "x" + std::to_string(screen[1]) + " screen");
    InitApplication(SOAK_INSTANCE);
    if (!InitInstance(SOAK_INSTANCE, SW_SHOWNORMAL)) return Fail("the main window was not made");
    main_ = gameWindows.mainWindow;
    // The start sequence waits out the logo on the fake clock; the New it posts deals.
    if (!Pump(false)) return;
    // The dealt position itself takes the first history entry, so a fresh game counts 1, not 0.
    if (moveHistory.count != 1) return Fail("no game was dealt after the start");
    model_ = SoakModel{};
    model_.score = 0;
    // The flag is true for a deal made as New and false for one made as Restart.
    ModelDeal(model_, true);
    ++counts_.deals;
    Check();
}

// Does nothing if the title bar has already ended the program, since AfterQuit clears main_.
void SoakDriver::Stop() {
    if (Failed() || main_ == nullptr) return;
    Command(IDM_EXIT, false);
    if (!Failed() && main_ != nullptr) Fail("Exit did not end the program");
}

void SoakDriver::Mouse(MouseAction action, int x, int y, bool down) {
    // Indexed by the action, so the order must match the values of MouseAction.
    static const char* const names[] = {"press", "move", "release"};
    Note(std::string(names[action]) + " " + std::to_string(x) + "," + std::to_string(y) +
         (down ? " button down" : ""));
    // Both must be read before the input is delivered: the model judges the step against the old
    // table, and a win is counted only when won turns from false to true, not again for later
    // inputs.
    const Position before = TableWithHand();
    const bool wonBefore = model_.won;
    switch (action) {
    case PRESS:
        testing_platform::MouseDown(main_, x, y);
        ++counts_.presses;
        break;
    case MOVE:
        testing_platform::MouseMove(main_, x, y, down);
        ++counts_.moves;
        break;
    default:
        testing_platform::MouseUp(main_, x, y);
        ++counts_.releases;
        break;
    }
    if (!Pump(false)) return;
    const std::string complaint = ModelMouse(model_, before);
    if (!SamePosition(before, TableWithHand())) {
        ++counts_.acceptedMoves;
        if (model_.tableAhead) ++counts_.fullHistory;
    }
    if (model_.won && !wonBefore) ++counts_.wins;
    Check(complaint);
}

void SoakDriver::Command(UINT id, bool posted) {
    Note(std::string(posted ? "posted " : "menu ") + CommandName(id) +
         (dragState.heldCard != NO_CARD ? " while a card is held" : ""));
    // Read before delivery, because the command itself may change what is held.
    const bool midDrag = dragState.heldCard != NO_CARD;
    const std::size_t boxes = testing_platform::MessageBoxes().size();
    const Variation variationBefore = variation;
    // The first entry is the deal, so there is something to take back only from two entries on.
    const bool undoable = model_.history.size() >= 2;
    const bool redoable = model_.redoAvailable;
    // Cleared so that the outcome of an earlier dialog is not taken for this command's.
    outcome_ = DialogOutcome{};

    bool sent = false;
    if (posted) {
        // Commands can come by other ways than the menu; Undo and Redo must guard themselves.
        sent = PostMessage(main_, WM_COMMAND, id, 0) != FALSE;
    } else {
        sent = testing_platform::ChooseMenuItem(main_, id);
        // The model predicts whether the item is gray. Right after a deal the history has one
        // entry, so the menu must refuse Undo; taking it is as much a failure as refusing an
        // available one.
        const bool available = id == IDM_UNDO ? undoable : id == IDM_REDO ? redoable : true;
        if (sent != available) {
            return Fail(std::string("the menu ") + (sent ? "took " : "refused ") + CommandName(id));
        }
    }
    if (midDrag && sent) ++counts_.commandsMidDrag;
    if (!Pump(id == IDM_EXIT)) return;

    std::string complaint;
    switch (id) {
    case IDM_NEW:
    case IDM_RESTART:
        ModelDeal(model_, id == IDM_NEW);
        ++counts_.deals;
        break;
    case IDM_UNDO:
        // A posted Undo arrives even with nothing to undo. The model then stays as it is, so Check
        // shows whether the game did too.
        if (undoable) {
            ModelUndo(model_);
            ++counts_.undos;
        }
        break;
    case IDM_REDO:
        if (redoable) {
            ModelRedo(model_);
            ++counts_.redos;
        }
        break;
    case IDM_SAVE:
        AfterSave(boxes);
        break;
    case IDM_LOAD:
        AfterLoad(boxes);
        break;
    case IDM_VARIATIONS:
        // A confirmed choice must be in force and is followed by a deal, as Restart or as New; an
        // unconfirmed one must leave the variation alone.
        if (outcome_.confirmed) {
            if (variation != outcome_.chosen) {
                complaint = "Variations put " + std::to_string(variation) + " in force, chosen " +
                            std::to_string(outcome_.chosen);
            }
            ModelDeal(model_, !outcome_.restart);
            ++counts_.deals;
        } else if (variation != variationBefore) {
            complaint = "Variations changed the variation without New or Restart";
        }
        break;
    default:  // About and Help change nothing in the game
        break;
    }
    const auto& shown = testing_platform::MessageBoxes();
    // The help viewer tells in a box of its own of a help file it cannot open.
    const bool helpBox = id == IDM_HELP && shown.size() == boxes + 1 && shown.back().caption == "Help";
    // Save and Load are left out because AfterSave and AfterLoad get the earlier box count
    // themselves.
    if (complaint.empty() && id != IDM_SAVE && id != IDM_LOAD && shown.size() != boxes && !helpBox) {
        complaint = "unexpected message box \"" + shown.back().text + "\"";
    }
    // Reached with a failure when, for example, Exit left the program running: Pump records that
    // but returns true.
    if (Failed()) return;
    Check(complaint);
}

void SoakDriver::Resize(int width, int height) {
    Note("resize the client area to " + std::to_string(width) + "x" + std::to_string(height));
    testing_platform::ResizeClient(main_, width, height);
    if (!Pump(false)) return;
    ++counts_.resizes;
    RECT client;
    GetClientRect(main_, &client);
    // Judged by the client area the window really has, not by the size asked for.
    const SizeClass expected = ExpectedClass(client.right - client.left, client.bottom - client.top);
    ++counts_.sizesOfClass[expected];
    // Indexed by size class; entry 0 only fills the place before the first class.
    static const std::int16_t widths[] = {0, 39, 51, 71};
    std::string complaint;
    if (sizeClass != expected || cardMetrics.cardWidth != widths[expected]) {
        complaint = "size class " + std::to_string(sizeClass) + " (card width " +
                    std::to_string(cardMetrics.cardWidth) + ") for a client area of " +
                    std::to_string(client.right) + "x" + std::to_string(client.bottom);
    }
    Check(complaint);
}

void SoakDriver::CloseFromTitleBar() {
    Note("close from the title bar" +
         std::string(dragState.heldCard != NO_CARD ? " while a card is held" : ""));
    testing_platform::CloseWindow(main_);
    Pump(true);
}

// Returns whether the program still runs, not whether all went well: an expected quit that fails
// to come is recorded, yet gives true. The 100000 limits the messages dispatched, so an endless
// stream of them cannot hang the test.
bool SoakDriver::Pump(bool quitExpected) {
    int exitCode = -1;
    if (testing_platform::PumpMessages(100000, &exitCode)) {
        if (quitExpected) Fail("the program did not end");
        return true;
    }
    if (!quitExpected) {
        const auto& shown = testing_platform::MessageBoxes();
        Fail("the program quit" +
             (shown.empty() ? std::string() : " after the message \"" + shown.back().text + "\""));
        return false;
    }
    // AfterQuit still runs after a bad exit code, to clear main_; Fail keeps the exit code as the
    // reason even if something is also left over.
    if (exitCode != 0) Fail("exit code " + std::to_string(exitCode));
    AfterQuit();
    return false;
}

void SoakDriver::AfterQuit() {
    // As WinMain does after its loop: a window still there goes now.
    if (main_ != nullptr && IsWindow(main_)) DestroyWindow(main_);
    main_ = nullptr;
    // Counted only after the window is destroyed, because its destruction is what releases the
    // images and the history block.
    const std::string left = LeftOver(testing_platform::Live());
    if (!left.empty()) return Fail("after the program ended the layer still holds:" + left);
    ++counts_.restarts;
}

// The step's own complaint goes before the general comparison, as it names the cause more closely.
void SoakDriver::Check(const std::string& complaint) {
    if (Failed()) return;
    if (!complaint.empty()) return Fail(complaint);
    const std::string why = CheckGame(model_, main_);
    if (!why.empty()) return Fail(why);
    counts_.longestHistory = std::max(counts_.longestHistory, int(moveHistory.count));
}

void SoakDriver::Fail(const std::string& why) {
    if (Failed()) return;
    // Note has already raised inputs_, so this number is that of the last trail line.
    failure_ = "input " + std::to_string(inputs_) + ": " + why;
}

void SoakDriver::Note(const std::string& what) {
    ++inputs_;
    trail_.push_back(std::to_string(inputs_) + " " + what);
    if (trail_.size() > TRAIL_LENGTH) trail_.pop_front();
}

std::string SoakDriver::Trail() const {
    std::string text;
    for (const std::string& line : trail_) text += "  " + line + "\n";
    return text;
}

// Below(100) gives 0 to 99, so Chance(15) holds for 0 to 14; 0 never holds and 100 always does.
bool SoakDriver::Chance(int percent) { return Below(100) < percent; }

int SoakDriver::Below(int n) {
    // For n of 1 or less no number is drawn, which also avoids a division by zero.
    return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n));
}

// An unset or empty variable gives the default, but text without leading digits reads as 0 steps.
long SoakSteps(long byDefault) {
    const char* text = std::getenv("TOLLVANE_SOAK_STEPS");
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : byDefault;
}

// Read as decimal only: "0x10" gives seed 0, not 16.
std::uint32_t SoakSeed(std::uint32_t byDefault) {
    const char* text = std::getenv("TOLLVANE_SOAK_SEED");
    return text != nullptr && *text != '\0'
               ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10))
               : byDefault;
}
