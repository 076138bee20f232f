// The millisecond clock (32 bits, wrapping) and Sleep, as the backend keeps them.
#include "platform/core.h"

DWORD ClockNow() {
    return backend::Clock(false);
}

DWORD GetCurrentTime() {
    return backend::Clock(true);
}

void Sleep(DWORD milliseconds) {
    backend::Sleep(milliseconds);
}
