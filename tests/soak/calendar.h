// The soak test's calendar: what time() answers in the test program, in seconds.
#pragma once

#include <ctime>

extern std::time_t soakCalendar;
