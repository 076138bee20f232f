// The solver in stages: a short exhaustive look, then the quick win finder, then the relaxed
// games (relaxation.h), then the whole exhaustive search. Only the exhaustive searches and the
// relaxed games ever say "not winnable".
#pragma once

#include "solver/search/search.h"
#include "solver/search/beam_search.h"

// How the stages and the searches side by side (portfolio.h) go about a deal: the choices
// the strategy (escalation.h) makes for each of its rounds. Only the order and the share of
// the work change with them, never a verdict.
struct SearchPlan {
    // The best-first search's first looks (search.h, Solver::Solve).
    bool firstLooks = true;
    // Losses proved first in relaxed games, where cards from some rank up have no suit
    // (relaxation.h), within relaxedStates (0: their own default, which SolveInStages and
    // portfolio.cpp give).
    bool relaxation = true;
    std::uint64_t relaxedStates = 0;
    // The relaxed games' walks follow their guides wherever they meet them, and the closest
    // games try the shortest ways round first where a guide fails (relaxation.h, ClimbOrder).
    bool mendedClimb = false;
    // The quick win finder: one beam this wide instead of its narrow-to-wide runs (0: those),
    // and the positions it may expand (0: its own default). Wide beams win many deals the
    // searches leave undecided, at the cost of their positions.
    int beamWidth = 0;
    std::uint64_t beamPositions = 0;
    // The finder's own runs and weights, which those two reshape.
    FinderOptions finder;
    // Side by side, every search an equal part of the states instead of the best-first
    // search three quarters (PortfolioShare).
    bool evenParts = false;
};

// Most deals are decided, won or lost, within a few thousand states, far sooner than the
// finder would win them; the deals that run on are mostly won deals whose win the
// best-first order finds late, and those the finder often wins in a fraction of the search's
// time. A deal neither stage decides is searched again from the start, under the options'
// own limits, so a verdict is the one the search alone gives, only sooner. The stages share
// one budget: the first form makes it from the options' limits, the second spends the
// caller's (the short look's states count against it, the finder's expansions do not).
SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          const SearchPlan& plan = SearchPlan{});
SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          Budget& budget, const SearchPlan& plan = SearchPlan{});

// The finder as the plan shapes it: one beam of plan.beamWidth, with the weights of
// plan.finder's widest, instead of its runs, and plan.beamPositions positions, where given.
FinderOptions FinderOf(const SearchPlan& plan);

// States of the short look.
constexpr std::uint64_t SHORT_LOOK_STATES = 20000;

// The relaxed games of relaxation.h from the position with its safe cards up, within the
// budget, climbed as mended says (SearchPlan): not winnable when one of them is lost, winnable (with the line from the position)
// when the climb wins the real game at its end, else undecided; states and bytes are what
// they spent and held.
SolveResult SolveRelaxed(const Position& from, const SolveOptions& options, Budget& budget,
                         bool mended = false);
// The states the relaxed games have in the stages unless the plan gives theirs: a quarter
// of what is left under a state limit, else this many.
constexpr std::uint64_t RELAXED_STATES = 1000000;

// The short look alone, within SHORT_LOOK_STATES of the budget's states, into first; true
// when nothing is to follow it: it decided, or a limit of the whole solve stopped it.
bool ShortLookEnds(Solver& solver, const Position& from, const SolveOptions& options,
                   Budget& budget, SolveResult& first, bool firstLooks = true);
