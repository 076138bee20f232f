// The millisecond clock (steady, 32 bits, wrapping; or the test's fake) and Sleep, which
// shows what was drawn before it blocks, since the program handles no messages meanwhile.
#include "platform/core.h"

#include <chrono>
#include <thread>

namespace {

DWORD SteadyMilliseconds() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<DWORD>(static_cast<unsigned long long>(ms));  // wraps every 49.7 days
}

}  // namespace

DWORD ClockNow() {
    return testFakes.active ? testFakes.clock : SteadyMilliseconds();
}

DWORD GetCurrentTime() {
    if (testFakes.active) {
        ++testFakes.clockReads;
        return testFakes.clock;
    }
    return SteadyMilliseconds();
}

void Sleep(DWORD milliseconds) {
    if (testFakes.active) {
        testFakes.clock += milliseconds;
        return;
    }
    FlushChanges();
    backend::PresentNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
