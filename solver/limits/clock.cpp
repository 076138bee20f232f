// The steady clock and a thread's processor time.
#include "solver/limits/clock.h"

#include <chrono>
#include <ctime>

namespace {

// Gives wall time from the steady clock, which changes of the system date do not move, and the
// calling thread's processor time, both in seconds.
class Steady final : public Clock {
public:
    double Seconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace

const Clock& SteadyClock() {
    // Built at the first call and shared by all later ones, so budgets can keep the reference.
    static const Steady clock;
    return clock;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
