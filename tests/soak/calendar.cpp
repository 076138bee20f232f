// The calendar clock that the shuffle seeds from, under the soak test's control, so that the
// deals of a run follow its seed instead of the hour at which it runs.
#include "tests/soak/calendar.h"

std::time_t soakCalendar = 1700000000;

// Stands in for the C library's time() in this test program. The game asks it only to seed
// the shuffle; anything else that asks gets a plausible time as well.
extern "C" std::time_t time(std::time_t* out) noexcept {
    if (out != nullptr) *out = soakCalendar;
    return soakCalendar;
}
