// The soak test: the whole game played through the windowing layer by a long seeded stream of
// random input, checked after every input, and nothing left over once it has ended.
#include "tests/soak/soak_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

// Every command, dialog button, size class, a full history and a few wins come up in the
// first 20000 inputs; 100000 take about 10 s plain and 20 s sanitized on an ordinary machine.
// TOLLVANE_SOAK_STEPS sets another length, TOLLVANE_SOAK_SEED another stream.
constexpr long DEFAULT_INPUTS = 100000;
constexpr std::uint32_t DEFAULT_SEED = 7;

void PrintCounts(const SoakCounts& c, long inputs, std::uint32_t seed) {
    std::cout << "[ soak     ] seed " << seed << ", " << inputs << " inputs: " << c.presses << " presses, " << c.moves
              << " moves, " << c.releases << " releases; " << c.acceptedMoves << " moves taken, "
              << c.wins << " wins, " << c.deals << " deals, " << c.undos << " undos, " << c.redos
              << " redos, " << c.saves << " saves, " << c.loads << " loads, " << c.refusedLoads
              << " refused loads, " << c.dialogs << " dialogs, " << c.resizes << " resizes (" << c.sizesOfClass[1] << " small, "
              << c.sizesOfClass[2] << " medium, " << c.sizesOfClass[3] << " large), "
              << c.commandsMidDrag << " commands mid-drag, " << c.restarts << " exits, "
              << "longest history " << c.longestHistory << ", " << c.fullHistory
              << " moves with the history full\n";
}

}  // namespace

TEST(Soak, RandomPlayKeepsTheGameWhole) {
    const std::uint32_t seed = SoakSeed(DEFAULT_SEED);
    const long inputs = SoakSteps(DEFAULT_INPUTS);
    char pattern[] = "/tmp/tollvane-soak-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;

    SoakDriver driver(seed, directory);
    driver.Start();
    while (!driver.Failed() && driver.Inputs() < inputs) driver.Step();
    driver.Stop();

    PrintCounts(driver.Counts(), driver.Inputs(), seed);
    EXPECT_FALSE(driver.Failed()) << "TOLLVANE_SOAK_SEED=" << seed << ", " << driver.Failure()
                                  << "\nthe last inputs:\n" << driver.Trail();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}
