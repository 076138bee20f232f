// Winning games in the soak: a deal known to come out is dealt through the calendar and the
// Variations dialog, solved here by the test's own rules, and played to the end with the
// mouse, so the win, its status line and what follows it are part of the stream.
#include "tests/soak/soak_driver.h"

#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "rules/position.h"
#include "table/geometry.h"

#include <string>
#include <unordered_set>

namespace {

// Deals (rule, shuffle seed) that a short search wins; the shuffle and the deal are fixed
// by the game's rules, so these stay what they are.
const struct {
    int rule;
    int seed;
} WINNABLE[] = {{1, 12}, {1, 132}, {1, 59}, {0, 6}, {2, 229}};
constexpr long SEARCH_LIMIT = 40000;

int Length(const Position& p, Pile column) {
    int n = 0;
    while (n < 52 && p.columns[column][n] != NO_CARD) ++n;
    return n;
}

Card Exposed(const Position& p, Pile pile) {
    if (pile >= 8) return p.foundationTops[pile - 8];
    const int n = Length(p, pile);
    return n == 0 ? NO_CARD : p.columns[pile][n - 1];
}

Position Apply(Position p, Pile from, Pile to) {
    const Card card = Exposed(p, from);
    if (from >= 8) {
        p.foundationTops[from - 8] = RankOf(card) == 0 ? NO_CARD : static_cast<Card>(card - 1);
    } else {
        p.columns[from][Length(p, from) - 1] = NO_CARD;
    }
    if (to >= 8) {
        p.foundationTops[to - 8] = card;
    } else {
        p.columns[to][Length(p, to)] = card;
    }
    return p;
}

bool Won(const Position& p) {
    for (Card top : p.foundationTops) {
        if (top == NO_CARD || RankOf(top) != 12) return false;
    }
    return true;
}

// Depth first: a card that can go up goes up (that never hurts); otherwise onto a column
// that holds cards, and only then into an empty one. Positions are visited once.
struct Search {
    std::unordered_set<std::string> seen;
    std::vector<std::pair<Pile, Pile>> path;
    long nodes = 0;

    bool From(const Position& p) {
        if (Won(p)) return true;
        if (++nodes > SEARCH_LIMIT) return false;
        if (!seen.insert(std::string(reinterpret_cast<const char*>(&p), sizeof p)).second) return false;
        for (Pile from = 0; from < 8; ++from) {
            const Card card = Exposed(p, from);
            if (card == NO_CARD) continue;
            for (Pile to = 8; to < 12; ++to) {
                if (IsLegalMove(p, card, from, to)) return Try(p, from, to);
            }
        }
        for (const bool toEmpty : {false, true}) {
            for (Pile from = 0; from < 8; ++from) {
                const Card card = Exposed(p, from);
                if (card == NO_CARD) continue;
                for (Pile to = 0; to < 8; ++to) {
                    if (to == from || (Length(p, to) == 0) != toEmpty) continue;
                    if (IsLegalMove(p, card, from, to) && Try(p, from, to)) return true;
                }
            }
        }
        return false;
    }

    bool Try(const Position& p, Pile from, Pile to) {
        path.emplace_back(from, to);
        if (From(Apply(p, from, to))) return true;
        path.pop_back();
        return false;
    }
};

}  // namespace

void SoakDriver::BeginWinningGame() {
    const auto& deal = WINNABLE[firstWin_ ? 0 : Below(int(std::size(WINNABLE)))];
    firstWin_ = false;
    // The shuffle takes the low 16 bits of the calendar: the next second that ends in them.
    calendar_ = (calendar_ | 0xFFFF) + 1 + deal.seed;
    testing_platform::SetCalendar(calendar_);
    forcedVariation_ = deal.rule | (Chance(30) ? FOUNDATION_MOVABLE : 0);
    Command(IDM_VARIATIONS, false);
    forcedVariation_ = -1;
    if (Failed() || main_ == nullptr || !outcome_.confirmed) return;
    Search search;
    if (search.From(TableWithHand())) {
        plan_ = search.path;
        planStep_ = 0;
    }
}

// The next move of the plan, made with the mouse; when the table does not come out as
// planned (a pile under another's zone at this card size), the plan is given up.
void SoakDriver::PlayPlannedMove() {
    const auto [from, to] = plan_[planStep_];
    const Position expected = Apply(TableWithHand(), from, to);
    const POINT origin = PileOrigin(from, ColumnLength(from) - 1);
    Mouse(PRESS, origin.x + Below(cardMetrics.cardWidth), origin.y + Below(cardMetrics.cardHeight), true);
    for (int i = Below(3); i > 0 && !Failed() && main_ != nullptr; --i) {
        const POINT p = AnyPoint();
        Mouse(MOVE, p.x, p.y, true);
    }
    if (Failed() || main_ == nullptr) return;
    const POINT at = InDropZone(to);
    Mouse(RELEASE, at.x, at.y, false);
    if (Failed() || main_ == nullptr || !SamePosition(TableWithHand(), expected) ||
        ++planStep_ == plan_.size()) {
        plan_.clear();
    }
}
