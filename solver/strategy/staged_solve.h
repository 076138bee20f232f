// The solver in stages: a short exhaustive look, then the quick win finder, then the looser
// games (relaxation.h), then the whole exhaustive search. Only the exhaustive searches and the
// looser games ever say "not winnable".
#pragma once

#include "solver/search/search.h"
#include "solver/search/beam_search.h"

// Most deals are decided, won or lost, within a few thousand states, far sooner than the
// finder would win them; the deals that run on are mostly won deals whose win the
// best-first order finds late, and those the finder often wins in a fraction of the search's
// time. A deal neither stage decides is searched again from the start, under the options'
// own limits, so a verdict is the one the search alone gives, only sooner. The stages share
// one budget: the first form makes it from the options' limits, the second spends the
// caller's (the short look's states count against it, the finder's expansions do not).
SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          const FinderOptions& finder = FinderOptions{});
SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          Budget& budget, const FinderOptions& finder = FinderOptions{});

// The finder as the options shape it: one beam of options.beamWidth, with the weights of
// base's widest, instead of base's runs, and options.beamPositions positions, where given.
FinderOptions FinderOf(const SolveOptions& options, FinderOptions base = FinderOptions{});

// States of the short look.
constexpr std::uint64_t SHORT_LOOK_STATES = 20000;

// The looser games of relaxation.h from the position with its safe cards up, within the
// budget: not winnable when one of them is lost, winnable (with the line from the position)
// when the climb wins the real game at its end, else undecided; states and bytes are what
// they spent and held.
SolveResult SolveRelaxed(const Position& from, const SolveOptions& options, Budget& budget);
// The states the looser games have in the stages unless the options give theirs: a quarter
// of what is left under a state limit, else this many.
constexpr std::uint64_t RELAXED_STATES = 1000000;

// The short look alone, within SHORT_LOOK_STATES of the budget's states, into first; true
// when nothing is to follow it: it decided, or a limit of the whole solve stopped it.
bool ShortLookEnds(Solver& solver, const Position& from, const SolveOptions& options,
                   Budget& budget, SolveResult& first);
