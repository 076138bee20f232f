// The soak's stream of actions and the points it aims at: mostly where the cards and the
// piles that take them are, so that real moves happen, and the rest anywhere in and around
// the client area.
#include "tests/soak/soak_driver.h"

#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "table/drag.h"
#include "table/geometry.h"

#include <climits>

namespace {

constexpr int MARATHON_MOVES = 900;  // enough moves to fill the history to its end

Card Exposed(const Position& p, Pile pile) {
    if (pile >= 8) return p.foundationTops[pile - 8];
    int n = 0;
    while (n < 52 && p.columns[pile][n] != NO_CARD) ++n;
    return n == 0 ? NO_CARD : p.columns[pile][n - 1];
}

int LengthIn(const Position& p, Pile column) {
    int n = 0;
    while (n < 52 && p.columns[column][n] != NO_CARD) ++n;
    return n;
}

}  // namespace

void SoakDriver::Step() {
    if (Failed()) return;
    if (main_ == nullptr) return Start();  // the last input ended the program
    testing_platform::ClearInvalidations();
    // Time passes between inputs: mostly a little, now and then enough to part two presses.
    const int pause = Below(100);
    testing_platform::AdvanceClock(static_cast<DWORD>(
        pause < 60 ? Below(30) : pause < 95 ? 30 + Below(600) : 600 + Below(5000)));
    calendar_ += Below(3);
    testing_platform::SetCalendar(calendar_);

    if (!plan_.empty()) return PlayPlannedMove();
    if (inputs_ >= winAt_ || Below(5000) == 0) {
        if (inputs_ >= winAt_) winAt_ = LONG_MAX;
        return BeginWinningGame();
    }
    // Now and then a long game, without deals, loads or exits, that runs the history full.
    if (marathon_ == 0 && (inputs_ >= marathonAt_ || Below(6000) == 0)) {
        marathon_ = MARATHON_MOVES;
        if (inputs_ >= marathonAt_) marathonAt_ = LONG_MAX;
    }
    const int r = Below(1000);
    if (marathon_ > 0) {
        --marathon_;
        if (r < 700) {
            PlayMove();
        } else if (r < 800) {
            Press();
        } else if (r < 880) {
            MoveHand();
        } else if (r < 940) {
            Release();
        } else if (r < 960) {
            Command(IDM_UNDO, false);
        } else if (r < 975) {
            Command(IDM_REDO, false);
        } else if (r < 990) {
            Command(IDM_SAVE, false);
        } else {
            ChooseSize();
        }
        if (LegalMoves().empty()) marathon_ = 0;
        return;
    }
    if (r < 250) {
        Press();
    } else if (r < 500) {
        MoveHand();
    } else if (r < 700) {
        Release();
    } else if (r < 800) {
        PlayMove();
    } else if (r < 830) {
        DoubleClick();
    } else if (r < 845) {
        ChooseSize();
    } else if (r < 995) {
        ChooseCommand();
    } else if (r < 998) {
        Command(Chance(50) ? IDM_UNDO : IDM_REDO, true);
    } else if (Chance(50)) {
        Command(IDM_EXIT, false);
    } else {
        CloseFromTitleBar();
    }
}

void SoakDriver::Press() {
    const POINT p = PressPoint();
    Mouse(PRESS, p.x, p.y, true);
}

void SoakDriver::MoveHand() {
    if (dragState.heldCard != NO_CARD) {
        const POINT p = Chance(50) ? InDropZone(static_cast<Pile>(Below(12))) : AnyPoint();
        // Mostly with the button down; a move without it catches up a release we missed.
        Mouse(MOVE, p.x, p.y, Chance(85));
    } else {
        const POINT p = AnyPoint();
        Mouse(MOVE, p.x, p.y, Chance(50));
    }
}

void SoakDriver::Release() {
    POINT p = AnyPoint();
    if (dragState.heldCard != NO_CARD) {
        const int r = Below(100);
        if (r < 40) {
            p = InDropZone(static_cast<Pile>(Below(12)));
        } else if (r < 60) {  // at the press point or just beside it: a click, or not quite
            p = POINT{dragState.pressX + Below(7) - 3, dragState.pressY + Below(7) - 3};
        }
    }
    Mouse(RELEASE, p.x, p.y, false);
}

// A move a player means: the card picked up, carried a little and let go over a pile that
// takes it, or clicked so that the game finds its pile.
void SoakDriver::PlayMove() {
    const auto moves = LegalMoves();
    if (moves.empty()) return Press();
    std::vector<std::pair<Pile, Pile>> upward;
    for (const auto& m : moves) {
        if (m.second >= 8) upward.push_back(m);
    }
    const auto& pick = !upward.empty() && Chance(50) ? upward[Below(int(upward.size()))]
                                                      : moves[Below(int(moves.size()))];
    const Position table = TableWithHand();
    const Pile from = pick.first;
    const POINT origin = PileOrigin(from, from >= 8 ? 0 : LengthIn(table, from) - 1);
    const POINT at{origin.x + Below(cardMetrics.cardWidth), origin.y + Below(cardMetrics.cardHeight)};
    Mouse(PRESS, at.x, at.y, true);
    if (Failed() || main_ == nullptr) return;
    if (Chance(25)) {
        Mouse(RELEASE, at.x + Below(5) - 2, at.y + Below(5) - 2, false);
        return;
    }
    for (int i = Below(4); i > 0 && !Failed() && main_ != nullptr; --i) {
        const POINT p = AnyPoint();
        Mouse(MOVE, p.x, p.y, true);
    }
    if (Failed() || main_ == nullptr) return;
    const POINT to = InDropZone(pick.second);
    Mouse(MOVE, to.x, to.y, true);
    if (Failed() || main_ == nullptr) return;
    Mouse(RELEASE, to.x, to.y, false);
}

void SoakDriver::DoubleClick() {
    const POINT p = PressPoint();
    Mouse(PRESS, p.x, p.y, true);
    if (Failed() || main_ == nullptr) return;
    Mouse(RELEASE, p.x, p.y, false);
    if (Failed() || main_ == nullptr) return;
    testing_platform::AdvanceClock(static_cast<DWORD>(Chance(80) ? Below(500) : 500 + Below(300)));
    const POINT q{p.x + Below(5) - 2, p.y + Below(5) - 2};
    Mouse(PRESS, q.x, q.y, true);
    if (Failed() || main_ == nullptr) return;
    Mouse(RELEASE, q.x, q.y, false);
}

// Sizes on both sides of every bound between the classes, and anything in between.
void SoakDriver::ChooseSize() {
    static const int widths[] = {0, 1, 300, 566, 567, 600, 788, 789, 876, 1000, 1400};
    static const int heights[] = {0, 1, 150, 299, 300, 350, 413, 414, 480, 700, 1000};
    const int width = Chance(50) ? widths[Below(11)] : Below(1400);
    const int height = Chance(50) ? heights[Below(11)] : Below(1000);
    Resize(width, height);
}

void SoakDriver::ChooseCommand() {
    static const struct {
        UINT id;
        int weight;
    } commands[] = {{IDM_NEW, 10},  {IDM_RESTART, 6}, {IDM_UNDO, 22},
                    {IDM_REDO, 12}, {IDM_SAVE, 10},   {IDM_LOAD, 14},
                    {IDM_VARIATIONS, 10}, {IDM_ABOUT, 4}, {IDM_HELP, 4}};
    int total = 0;
    for (const auto& c : commands) total += c.weight;
    int r = Below(total);
    for (const auto& c : commands) {
        if (r < c.weight) return Command(c.id, false);
        r -= c.weight;
    }
}

POINT SoakDriver::AnyPoint() {
    RECT client;
    GetClientRect(main_, &client);
    const int w = client.right;
    const int h = client.bottom;
    if (Chance(10)) {  // on and beside the edges of the client area
        const int xs[] = {-1, 0, w - 1, w, w + 5};
        const int ys[] = {-1, 0, h - 1, h, h + 5};
        return POINT{xs[Below(5)], ys[Below(5)]};
    }
    return POINT{Below(w + 40) - 20, Below(h + 40) - 20};
}

// Somewhere on a pile's exposed card, or on its empty place.
POINT SoakDriver::OnPile(Pile pile) {
    const int n = pile < 8 ? ColumnLength(pile) : 0;
    const POINT origin = PileOrigin(pile, n > 0 ? n - 1 : 0);
    return POINT{origin.x + Below(cardMetrics.cardWidth), origin.y + Below(cardMetrics.cardHeight)};
}

// Somewhere a card let go lands on the pile: for a column, a quarter card further right and
// its right and bottom edges too.
POINT SoakDriver::InDropZone(Pile pile) {
    const int w = cardMetrics.cardWidth;
    const int h = cardMetrics.cardHeight;
    if (pile >= 8) return OnPile(pile);
    const int n = ColumnLength(pile);
    const POINT origin = PileOrigin(pile, n > 0 ? n - 1 : 0);
    return POINT{origin.x + Below(w + w / 4 + 1), origin.y + Below(h + 1)};
}

POINT SoakDriver::PressPoint() {
    const int r = Below(100);
    if (r < 55) return OnPile(static_cast<Pile>(Below(8)));
    if (r < 70) return OnPile(static_cast<Pile>(8 + Below(4)));
    return AnyPoint();
}

// Every move the rules allow on the table as the player sees it (a held card on its pile).
std::vector<std::pair<Pile, Pile>> SoakDriver::LegalMoves() {
    std::vector<std::pair<Pile, Pile>> moves;
    const Position table = TableWithHand();
    const bool foundationsMove = (variation & FOUNDATION_MOVABLE) != 0;
    for (Pile from = 0; from < 12; ++from) {
        if (from >= 8 && !foundationsMove) continue;
        const Card card = Exposed(table, from);
        if (card == NO_CARD) continue;
        for (Pile to = 0; to < 12; ++to) {
            if (to != from && IsLegalMove(table, card, from, to)) moves.emplace_back(from, to);
        }
    }
    return moves;
}
