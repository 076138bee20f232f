// The millisecond clock (32 bits, wrapping) and the calendar, as the backend keeps them.
// Sleep, which shows what was drawn before it waits, is with the message queue.
#include "platform/core.h"

DWORD ClockNow() {
    return backend::Clock(false);
}

DWORD GetCurrentTime() {
    return backend::Clock(true);
}

std::time_t CalendarTime() {
    return backend::Calendar();
}
