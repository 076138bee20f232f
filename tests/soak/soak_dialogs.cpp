// The soak's scripted dialogs (file names, Variations, About), each left by one of the ways
// a player has, and the checks of what Save and Load did afterwards.
#include "tests/soak/soak_driver.h"

#include "platform/testing.h"
#include "rules/deal.h"
#include "rules/variation.h"

#include <cstring>
#include <filesystem>

namespace {

// Control ids of the templates NAMEDLG, OPTIONDLG and ABOUTDLG.
constexpr int NAME_EDIT = 100, NAME_OK = 101, NAME_CANCEL = 102;
constexpr int OPTION_FIRST_RULE = 100, OPTION_NEW = 103, OPTION_RESTART = 104,
              OPTION_CANCEL = 105, OPTION_MOVABLE = 106;
constexpr int ABOUT_OK = 100;
constexpr std::size_t KEPT_DEFAULT_NAMES = 10;

// PickName draws the index with Below(5), so that bound has to change with the number of names
// here.
const char* const SAVE_NAMES[] = {
    "game-a.sav", "game-b.sav", "tollsave.000", "tollsave.003",
    "a name longer than the eighty characters that the edit field takes, typed all the same.sav"};

std::string WindowText(HWND window) {
    char text[100] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

}  // namespace

// Start hands this to the layer as the dialog script, so it runs while Command is pumping. The
// player's answer is left in outcome_, which Command reads after the pump to decide what the game
// should have done.
void SoakDriver::Dialog(HWND dialog, const std::string& templateName) {
    ++counts_.dialogs;
    if (templateName == "NAMEDLG") {
        const std::string caption = WindowText(dialog);
        if (caption != "Save Game to File" && caption != "Load Game from File") {
            return Fail("the file dialog is captioned \"" + caption + "\"");
        }
        NameDialog(dialog, caption == "Load Game from File");
    } else if (templateName == "OPTIONDLG") {
        VariationsDialog(dialog);
    } else if (templateName == "ABOUTDLG") {
        AboutDialog(dialog);
    } else {
        Fail("an unknown dialog " + templateName);
    }
}

void SoakDriver::NameDialog(HWND dialog, bool forLoad) {
    std::string name;
    if (PickName(forLoad, &name)) testing_platform::TypeText(dialog, NAME_EDIT, name);
    // OK takes what the field holds, as far as the name buffer goes.
    char field[80] = "";
    // Read back before the dialog goes, because the name in effect can differ from the one picked:
    // nothing may have been typed, and this buffer keeps at most 79 characters. AfterSave and
    // AfterLoad work with this text, not with the picked name.
    GetDlgItemText(dialog, NAME_EDIT, field, sizeof field);
    outcome_.name = field;
    LeaveDialog(dialog, NAME_OK, NAME_CANCEL);
}

// Returns false to keep whatever the field already holds, and true when *name is to be typed. An
// empty *name is a real choice: it empties the field, which is different from leaving it alone.
bool SoakDriver::PickName(bool forLoad, std::string* name) {
    const int r = Below(100);
    if (!forLoad) {
        if (r < 40) return false;
        *name = r < 90 ? SAVE_NAMES[Below(5)] : "";
        return true;
    }
    // Of a hundred Loads, about 25 keep the field as it is, 35 name a recorded game, 25 a crafted
    // file, 8 a missing file and 7 nothing at all. While no game is recorded, the 35 fall through
    // to the crafted files, which then get 60.
    if (r < 25) return false;
    if (r < 60 && !saved_.empty()) {
        auto it = saved_.begin();
        std::advance(it, Below(int(saved_.size())));
        *name = it->first;
        return true;
    }
    if (r < 85) {
        // Written now, while the dialog waits, as another program or a failing disk would.
        const Crafted kind = static_cast<Crafted>(Below(CRAFTED_KINDS));
        // The deal and variation of this moment are copied as the expected result, since a Load
        // that succeeds replaces both before AfterLoad compares them.
        crafted_ = WriteCraftedFile(kind, directory_, model_.history, dealOrder, variation);
        craftedGame_.history = crafted_.records;
        std::memcpy(craftedGame_.order, dealOrder, sizeof dealOrder);
        craftedGame_.variationByte = variation;
        // Makes AfterLoad judge this name by crafted_ instead of by saved_.
        craftedPending_ = true;
        *name = crafted_.name;
        return true;
    }
    *name = r < 93 ? "missing.sav" : "";
    return true;
}

void SoakDriver::VariationsDialog(HWND dialog) {
    int rule = variation & RULE_MASK;
    if (rule == 3) rule = 2;  // dealt as Lane && Row, and shown as that
    bool movable = (variation & FOUNDATION_MOVABLE) != 0;
    if (SendDlgItemMessage(dialog, OPTION_FIRST_RULE + rule, BM_GETCHECK, 0, 0) == 0 ||
        (SendDlgItemMessage(dialog, OPTION_MOVABLE, BM_GETCHECK, 0, 0) != 0) != movable) {
        return Fail("Variations does not show the variation in force, " + std::to_string(variation));
    }
    // A forced variation of zero or more replaces the random choices and is always confirmed with
    // New. The check box is clicked only when it differs from the wanted state, because a click
    // toggles it. A negative value leaves everything to chance.
    if (forcedVariation_ >= 0) {
        testing_platform::ClickButton(dialog, OPTION_FIRST_RULE + (forcedVariation_ & RULE_MASK));
        if (((forcedVariation_ & FOUNDATION_MOVABLE) != 0) != movable) {
            testing_platform::ClickButton(dialog, OPTION_MOVABLE);
        }
        outcome_.chosen = static_cast<Variation>(forcedVariation_);
        outcome_.confirmed = true;
        testing_platform::ClickButton(dialog, OPTION_NEW);
        return;
    }
    // Zero to three clicks, with rule and movable following what the dialog should hold by now.
    // From rule 0 and not movable, the choices 3, 1, 3 end at rule 1 and not movable again.
    for (int clicks = Below(4); clicks > 0; --clicks) {
        const int choice = Below(4);
        if (choice == 3) {
            testing_platform::ClickButton(dialog, OPTION_MOVABLE);
            movable = !movable;
        } else {
            testing_platform::ClickButton(dialog, OPTION_FIRST_RULE + choice);
            rule = choice;
        }
    }
    // Without a click the shown choice stands, so a rule of 3 in force is expected to come back as
    // 2. After a cancelled dialog this value goes unread, because Command looks at it only when
    // confirmed is set.
    outcome_.chosen = static_cast<Variation>(rule | (movable ? FOUNDATION_MOVABLE : 0));
    // Thirty in a hundred aim for New, thirty for Restart and forty for neither. LeaveDialog
    // presses the aimed button in 70 of 100 cases, so about 21 in a hundred end in New and 21 in
    // Restart.
    const int r = Below(100);
    if (r < 30) {
        outcome_.restart = false;
        LeaveDialog(dialog, OPTION_NEW, OPTION_CANCEL);
    } else if (r < 60) {
        outcome_.restart = true;
        LeaveDialog(dialog, OPTION_RESTART, OPTION_CANCEL);
    } else {
        // Cancel, the close box or Escape (which leaves it open until the close box).
        LeaveDialog(dialog, -1, OPTION_CANCEL);
    }
}

// One of the ways out: the confirming button (okId, -1 for none), the cancelling one, the
// close box, or Escape and Enter, which neither file dialog nor Variations takes as an answer.
void SoakDriver::LeaveDialog(HWND dialog, int okId, int cancelId) {
    // With an okId the odds are 70 for confirming, 10 for Cancel, 10 for the close box and 5 each
    // for Escape and Enter. With -1 the first branch is skipped and its 70 go to Cancel, which
    // then gets 80.
    const int r = Below(100);
    if (okId >= 0 && r < 70) {
        testing_platform::ClickButton(dialog, okId);
        // The other ways out leave this false, as Command cleared outcome_ before sending.
        outcome_.confirmed = true;
        if (testing_platform::IsDialogOpen(dialog)) Fail("the dialog stayed open after its button");
    } else if (r < 80) {
        testing_platform::ClickButton(dialog, cancelId);
        if (testing_platform::IsDialogOpen(dialog)) Fail("Cancel left the dialog open");
    } else if (r < 90) {
        testing_platform::CloseFromTitleBar(dialog);
        if (testing_platform::IsDialogOpen(dialog)) Fail("the close box left the dialog open");
    } else {
        if (r < 95) {
            testing_platform::PressEscape(dialog);
        } else {
            testing_platform::PressEnter(dialog);
        }
        // The script returns with the dialog still open and confirmed still false, so the command
        // is judged as cancelled.
        if (!testing_platform::IsDialogOpen(dialog)) Fail("Escape or Enter ended the dialog");
    }
}

// Enter and Escape have to end this dialog, unlike those in LeaveDialog, so one check at the end
// serves all the ways out except the one that returns early.
void SoakDriver::AboutDialog(HWND dialog) {
    const int r = Below(100);
    if (r < 40) {
        testing_platform::ClickButton(dialog, ABOUT_OK);
    } else if (r < 60) {
        testing_platform::PressEnter(dialog);
    } else if (r < 80) {
        testing_platform::PressEscape(dialog);
    } else if (r < 95) {
        testing_platform::CloseFromTitleBar(dialog);
    } else {
        return;  // left open: the layer closes it from its title bar
    }
    if (testing_platform::IsDialogOpen(dialog)) Fail("the About box stayed open");
}

// boxesBefore is the count Command took before sending, so any growth belongs to this Save: none
// if it was cancelled, exactly one box if it was confirmed.
void SoakDriver::AfterSave(std::size_t boxesBefore) {
    const auto& shown = testing_platform::MessageBoxes();
    if (!outcome_.confirmed) {
        if (shown.size() != boxesBefore) Fail("a cancelled Save showed \"" + shown.back().text + "\"");
        return;
    }
    if (shown.size() != boxesBefore + 1) return Fail("Save told nothing");
    const bool unnamed = outcome_.name.empty();
    // Compared whole with the box's text, so both strings must match the program's wording letter
    // for letter.
    const char* expected = unnamed ? "Error writing file! Game NOT saved." : "File Saved Sucessfully.";
    if (shown.back().text != expected || shown.back().caption != outcome_.name) {
        return Fail("Save of \"" + outcome_.name + "\" showed \"" + shown.back().text +
                    "\" captioned \"" + shown.back().caption + "\"");
    }
    if (unnamed) return;
    // Saving again under a known name replaces its record. The history is the model's, not the
    // game's, so a later Load is held to what the model followed.
    SavedGame& game = saved_[outcome_.name];
    game.history = model_.history;
    std::memcpy(game.order, dealOrder, sizeof dealOrder);
    game.variationByte = variation;
    ++counts_.saves;
    TidySavedGames();
}

void SoakDriver::AfterLoad(std::size_t boxesBefore) {
    const auto& shown = testing_platform::MessageBoxes();
    const bool crafted = craftedPending_ && outcome_.name == crafted_.name;
    // A crafted file counts only for the Load during which it was written. The flag goes down even
    // if that Load is cancelled, or a later one would be judged by the wrong file.
    craftedPending_ = false;
    if (!outcome_.confirmed) {
        if (shown.size() != boxesBefore) Fail("a cancelled Load showed \"" + shown.back().text + "\"");
        return;
    }
    // Null stands for a Load that must be refused, which is the case for a crafted file that does
    // not load and for a name with no record. The message then says which box to expect.
    const SavedGame* game = nullptr;
    std::string message = "Fail to open file.";
    if (crafted) {
        if (crafted_.loads) game = &craftedGame_;
        message = crafted_.message;
    } else if (auto it = saved_.find(outcome_.name); it != saved_.end()) {
        game = &it->second;
    }
    if (game == nullptr) {
        if (shown.size() != boxesBefore + 1 || shown.back().text != message ||
            shown.back().caption != "ERROR") {
            return Fail("Load of \"" + outcome_.name + "\" should show \"" + message + "\", showed " +
                        (shown.size() == boxesBefore ? std::string("nothing")
                                                     : "\"" + shown.back().text + "\""));
        }
        ++counts_.refusedLoads;
        return;
    }
    if (shown.size() != boxesBefore) {
        return Fail("Load of \"" + outcome_.name + "\" showed \"" + shown.back().text + "\"");
    }
    if (std::memcmp(dealOrder, game->order, sizeof dealOrder) != 0 ||
        variation != game->variationByte) {
        return Fail("Load of \"" + outcome_.name + "\" did not bring back its deal and variation");
    }
    // The model takes the recorded history only once the deal and variation agree. The Check at
    // the end of Command then compares model and game.
    ModelLoad(model_, game->history);
    ++counts_.loads;
}

// Keeps the run of default names short, as a player clearing out old games would, so the
// dialog's search for the next free name stays quick.
void SoakDriver::TidySavedGames() {
    std::size_t defaults = 0;
    for (const auto& [name, game] : saved_) defaults += name.rfind("tollsave.", 0) == 0 ? 1 : 0;
    // Ten default names may stay. The eleventh makes the loop below remove all eleven, files and
    // records together, so that AfterLoad no longer expects those names to open.
    if (defaults <= KEPT_DEFAULT_NAMES) return;
    for (auto it = saved_.begin(); it != saved_.end();) {
        if (it->first.rfind("tollsave.", 0) == 0) {
            // With an error_code, remove reports a failure instead of throwing.
            std::error_code ignored;
            std::filesystem::remove(directory_ + "/" + it->first, ignored);
            // erase invalidates the iterator and returns the next entry, so only the other branch
            // steps forward.
            it = saved_.erase(it);
        } else {
            ++it;
        }
    }
}
