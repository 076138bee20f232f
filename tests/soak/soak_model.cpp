// The soak test's picture of the game and the checks it makes after every input.
#include "tests/soak/soak_model.h"

#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/score.h"
#include "shell/game_windows.h"
#include "table/card_images.h"
#include "table/drag.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// Card codes run from 0 to 51, so a test against DECK turns away NO_CARD along with spoiled codes
// before they can index an array.
constexpr int DECK = 52;
constexpr int CARD_IMAGES = 53;  // 52 faces and the back, loaded as one set

// Where each card lies: pile 0..11, or NO_PILE when it is nowhere on the table.
void Locate(const Position& p, Pile where[DECK]) {
    // A card found nowhere below keeps NO_PILE, which ModelMouse takes as a broken move.
    std::fill(where, where + DECK, NO_PILE);
    for (int c = 0; c < 8; ++c) {
        for (int s = 0; s < 52 && p.columns[c][s] != NO_CARD; ++s) {
            if (p.columns[c][s] < DECK) where[p.columns[c][s]] = static_cast<Pile>(c);
        }
    }
    for (int f = 0; f < 4; ++f) {
        const Card top = p.foundationTops[f];
        if (top >= DECK) continue;
        // A foundation stores its top alone. Suits occupy consecutive codes from rank 0 up, so a
        // top of rank 4 stands for the five cards from top - 4 to top.
        for (Card k = static_cast<Card>(top - RankOf(top)); k <= top; ++k) {
            where[k] = static_cast<Pile>(8 + f);
        }
    }
}

Card LastOf(const Position& p, Pile pile) {
    if (pile >= 8) return p.foundationTops[pile - 8];
    // A column of 52 cards has no NO_CARD to end it, hence the bound.
    int n = 0;
    while (n < 52 && p.columns[pile][n] != NO_CARD) ++n;
    return n == 0 ? NO_CARD : p.columns[pile][n - 1];
}

std::string MenuComplaint(HWND mainWindow, UINT id, bool wantGrayed, const char* name) {
    const UINT state = GetMenuState(GetMenu(mainWindow), id, MF_BYCOMMAND);
    // GetMenuState answers -1 for an item it cannot find. With every bit set that would pass for
    // grayed, so it is tested before the mask.
    if (state == static_cast<UINT>(-1)) return std::string("no menu item ") + name;
    const bool grayed = (state & MF_GRAYED) != 0;
    if (grayed == wantGrayed) return "";
    return std::string(name) + (grayed ? " is grayed but should be enabled"
                                       : " is enabled but should be grayed");
}

std::string StatusText() {
    char text[100] = "";
    GetWindowText(gameWindows.statusLine, text, sizeof text);
    return text;
}

// Counts every card in the columns, on the foundations and in the hand, then demands one of each.
// It reads the raw position rather than TableWithHand, because a held card has left its pile there
// and is counted from dragState instead.
std::string CheckCards() {
    std::ostringstream why;
    int seen[DECK] = {};
    for (int c = 0; c < 8; ++c) {
        bool ended = false;
        for (int s = 0; s < 52; ++s) {
            const Card k = position.columns[c][s];
            if (k == NO_CARD) {
                // All 52 slots are read, even past the end: the other loops stop at the first
                // NO_CARD and would never notice a stray card behind it.
                ended = true;
            } else if (ended) {
                why << "column " << c << " slot " << s << " holds " << int(k) << " after its end";
                return why.str();
            } else if (k >= DECK) {
                why << "column " << c << " slot " << s << " holds code " << int(k);
                return why.str();
            } else {
                ++seen[k];
            }
        }
    }
    for (int f = 0; f < 4; ++f) {
        const Card top = position.foundationTops[f];
        if (top == NO_CARD) continue;
        if (top >= DECK) {
            why << "foundation " << 8 + f << " topped by code " << int(top);
            return why.str();
        }
        for (Card k = static_cast<Card>(top - RankOf(top)); k <= top; ++k) ++seen[k];
    }
    // The drag image must exist exactly as long as a card is held. The code is checked before it
    // indexes seen.
    const Card held = dragState.heldCard;
    if (held != NO_CARD) {
        if (held >= DECK) return "the hand holds code " + std::to_string(held);
        if (dragState.sourcePile >= 12) return "the held card has no source pile";
        if (dragState.dragImage == nullptr) return "a card is held without its drag image";
        ++seen[held];
    } else if (dragState.dragImage != nullptr) {
        return "the hand is empty but its drag image is still there";
    }
    for (int k = 0; k < DECK; ++k) {
        // Zero means the card was lost, two or more that it was duplicated.
        if (seen[k] != 1) {
            why << "card " << k << " is in " << seen[k] << " places";
            return why.str();
        }
    }
    bool dealt[DECK] = {};
    for (Card k : dealOrder) {
        if (k >= DECK || dealt[k]) return "the deal order is not a permutation";
        dealt[k] = true;
    }
    return "";
}

std::string CheckHistoryAndMenu(const SoakModel& model, HWND mainWindow) {
    std::ostringstream why;
    const int count = moveHistory.count;
    if (count < 0 || count > HISTORY_CAPACITY) {
        why << "history count " << count;
        return why.str();
    }
    if (count != static_cast<int>(model.history.size())) {
        why << "history count " << count << ", expected " << model.history.size();
        return why.str();
    }
    // Once the history is full, accepted moves go unrecorded and the table rightly differs from
    // the last record, so tableAhead suspends this comparison.
    if (!model.tableAhead && !model.history.empty() &&
        !SamePosition(TableWithHand(), model.history.back())) {
        return "the table is not the last recorded position:\n  table    " +
               Describe(TableWithHand()) + "\n  recorded " + Describe(model.history.back());
    }
    // The first record is the deal itself, so Undo needs a second one to have somewhere to go back
    // to.
    std::string menu = MenuComplaint(mainWindow, IDM_UNDO, count < 2, "Undo");
    if (menu.empty()) menu = MenuComplaint(mainWindow, IDM_REDO, !model.redoAvailable, "Redo");
    if (menu.empty()) menu = MenuComplaint(mainWindow, IDM_RESTART, false, "Restart");
    return menu;
}

std::string CheckScore(const SoakModel& model) {
    std::ostringstream why;
    if (scoreState.scoring != model.scoring) {
        why << "scoring " << scoreState.scoring << ", expected " << model.scoring;
        return why.str();
    }
    if (scoreState.score != model.score) {
        why << "score " << scoreState.score << ", expected " << model.score;
        return why.str();
    }
    const bool visible = IsWindowVisible(gameWindows.statusLine) != 0;
    // A win sets scoring to 0, yet the line must stay up to announce it, so won keeps it visible.
    const bool shown = model.scoring != 0 || model.won;
    if (visible != shown) {
        why << "status line " << (visible ? "shown" : "hidden") << " with scoring "
            << model.scoring << (model.won ? " after a win" : "");
        return why.str();
    }
    const std::string score = std::to_string(model.score);
    // With score 12 the line reads "Score: 12 ", trailing space included. While it is hidden its
    // text is compared with itself, so whatever was left there passes.
    const std::string expected = model.won ? "YOU WIN !   Score: " + score + " "
                                 : shown   ? "Score: " + score + " "
                                           : StatusText();
    if (StatusText() != expected) return "status line reads \"" + StatusText() + "\", expected \"" + expected + "\"";
    return "";
}

std::string CheckLive() {
    const testing_platform::LiveCounts live = testing_platform::Live();
    // A held card owns one bitmap more, making 54 instead of 53.
    const int drag = dragState.heldCard != NO_CARD ? 1 : 0;
    std::ostringstream why;
    if (live.windows != 2) why << " windows " << live.windows << " (main and status line)";
    if (live.deviceContexts != 0) why << " device contexts " << live.deviceContexts;
    if (live.brushes != 0) why << " brushes " << live.brushes;
    if (live.bitmaps != CARD_IMAGES + drag) {
        why << " bitmaps " << live.bitmaps << " (expected " << CARD_IMAGES + drag << ")";
    }
    if (live.globalBlocks != 1) why << " memory blocks " << live.globalBlocks << " (history)";
    if (live.files != 0) why << " open files " << live.files;
    if (live.procInstances != 0) why << " dialog procedures " << live.procInstances;
    const std::string text = why.str();
    return text.empty() ? "" : "between inputs the layer holds:" + text;
}

}  // namespace

// The rules of a single move, written out again here so that the game's own CanPlace is
// not the judge of its own moves.
bool IsLegalMove(const Position& before, Card card, Pile source, Pile target) {
    // Whether the variation lets foundation cards move is not asked here; LegalMoves filters on
    // that before calling.
    if (LastOf(before, source) != card) return false;  // only the exposed card moves
    const Card under = LastOf(before, target);
    if (target >= 8) {
        if (source >= 8) return false;
        if (under == NO_CARD) return RankOf(card) == 0;
        return SuitOf(under) == SuitOf(card) && RankOf(under) + 1 == RankOf(card);
    }
    // Suits do not matter in columns: rank 4 goes on any rank 5, and an empty column takes any
    // card.
    return under == NO_CARD || RankOf(card) + 1 == RankOf(under);
}

Position TableWithHand() {
    Position p = position;
    const Card held = dragState.heldCard;
    if (held == NO_CARD || dragState.sourcePile >= 12) return p;
    const Pile source = dragState.sourcePile;
    if (source >= 8) {
        // Lifting a foundation card leaves the next lower one as top, so writing the held card
        // back restores the whole pile.
        p.foundationTops[source - 8] = held;
    } else {
        int n = 0;
        while (n < 52 && p.columns[source][n] != NO_CARD) ++n;
        if (n < 52) p.columns[source][n] = held;
    }
    return p;
}

bool SamePosition(const Position& a, const Position& b) {
    // The bytes of unused column slots count too, which works because CheckCards insists that they
    // hold NO_CARD.
    return std::memcmp(&a, &b, sizeof(Position)) == 0;
}

int FoundationCards(const Position& p) {
    int n = 0;
    for (Card top : p.foundationTops) {
        if (top < DECK) n += RankOf(top) + 1;
    }
    return n;
}

// The cards come first, since the later checks compare whole tables and mean little if a card is
// missing. The first complaint ends the search.
std::string CheckGame(const SoakModel& model, HWND mainWindow) {
    std::string why = CheckCards();
    if (why.empty()) why = CheckHistoryAndMenu(model, mainWindow);
    if (why.empty()) why = CheckScore(model);
    if (why.empty()) why = CheckLive();
    return why;
}

void ModelDeal(SoakModel& model, bool scored) {
    // The new deal is read from the game's own table, so this must run after the game has dealt.
    // The score is left as it was.
    model.history.assign(1, TableWithHand());
    model.redoAvailable = false;
    model.tableAhead = false;
    model.won = false;
    model.scoring = scored ? 1 : 0;
}

std::string ModelMouse(SoakModel& model, const Position& before) {
    const Position after = TableWithHand();
    // Picking a card up or dropping it back changes nothing here, because the hand counts as its
    // source pile. `before` must therefore come from TableWithHand too.
    if (SamePosition(before, after)) {
        if (scoreState.scoring != model.scoring) return "scoring changed without a move";
        return "";
    }
    // Exactly one card has gone from one pile to another, by the rules.
    Pile from[DECK], to[DECK];
    Locate(before, from);
    Locate(after, to);
    int moved = -1;
    for (int k = 0; k < DECK; ++k) {
        if (from[k] == to[k]) continue;
        if (moved >= 0) return "more than one card moved at once";
        moved = k;
    }
    const Card card = static_cast<Card>(moved);
    // If the tables differ but no card changed pile, moved is still -1; testing it first keeps it
    // from being used as an index.
    if (moved < 0 || from[card] == NO_PILE || to[card] == NO_PILE ||
        !IsLegalMove(before, card, from[card], to[card])) {
        std::ostringstream why;
        why << "an illegal move of card " << moved << " from pile "
            << (moved < 0 ? -1 : int(from[card])) << " to pile " << (moved < 0 ? -1 : int(to[card]))
            << "\n  before " << Describe(before) << "\n  after  " << Describe(after);
        return why.str();
    }

    if (model.history.size() < static_cast<std::size_t>(HISTORY_CAPACITY)) {
        model.history.push_back(after);
    } else {
        // The full history keeps its old last record; only the flag remembers that the table has
        // gone on.
        model.tableAhead = true;
    }
    model.redoAvailable = false;
    if (model.scoring == 1) {
        // The change is 1 for a card put on a foundation, -1 for one taken off and 0 between
        // columns. At 9999 a further point is lost to the clamp.
        const int delta = FoundationCards(after) - FoundationCards(before);
        model.score = static_cast<std::int16_t>(std::clamp(model.score + delta, -9999, 9999));
        // A win is expected only while scoring runs, so finishing a game after an Undo or a Load
        // announces nothing.
        if (IsGameWon()) {
            model.scoring = 0;
            model.won = true;
        }
    }
    return "";
}

void ModelUndo(SoakModel& model) {
    // Needs at least two records, as the menu check ensures, so one remains for the table. Only a
    // single Redo is kept: a second Undo overwrites it. Scoring ends here and ModelRedo does not
    // bring it back.
    model.redoPosition = model.history.back();
    model.history.pop_back();
    model.redoAvailable = true;
    model.tableAhead = false;
    model.won = false;
    model.scoring = 0;
}

void ModelRedo(SoakModel& model) {
    // No capacity check is needed, because the Undo before it freed a slot and any move in between
    // would have withdrawn the Redo.
    model.history.push_back(model.redoPosition);
    model.redoAvailable = false;
}

void ModelLoad(SoakModel& model, const std::vector<Position>& records) {
    // Surplus records are cut from the end, so an overlong file leaves the history exactly full,
    // and the table must match the last record kept.
    const std::size_t kept = std::min<std::size_t>(records.size(), HISTORY_CAPACITY);
    model.history.assign(records.begin(), records.begin() + static_cast<long>(kept));
    model.redoAvailable = false;
    model.tableAhead = false;
    model.won = false;
    model.scoring = 0;
}

std::string Describe(const Position& p) {
    std::ostringstream text;
    for (int c = 0; c < 8; ++c) {
        text << "c" << c << ":";
        for (int s = 0; s < 52 && p.columns[c][s] != NO_CARD; ++s) text << " " << int(p.columns[c][s]);
        text << " | ";
    }
    text << "f:";
    // An empty foundation prints as -1, which no card code can be mistaken for.
    for (Card top : p.foundationTops) text << " " << (top == NO_CARD ? -1 : int(top));
    return text.str();
}
