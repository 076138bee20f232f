// The millisecond clock (32 bits, wrapping), as the backend keeps it. Sleep, which shows
// what was drawn before it waits, is with the message queue.
#include "platform/core.h"

DWORD ClockNow() {
    return backend::Clock(false);
}

DWORD GetCurrentTime() {
    return backend::Clock(true);
}
