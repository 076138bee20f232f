// The seam's entries that need no window: the registered table itself, the clock, the
// calendar, free memory, the directories and the file fakes. A program that opens no window
// (the solver) links this side alone; with no backend each entry does the plain thing of its own.
#include "platform/core.h"

#include <chrono>
#include <ctime>

namespace backend {

namespace {

const Table* registered = nullptr;

DWORD SteadyMilliseconds() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<DWORD>(static_cast<unsigned long long>(ms));  // wraps every 49.7 days
}

}  // namespace

void Register(const Table* table) {
    registered = table;
}

const Table* Registered() {
    return registered;
}

DWORD Clock(bool counted) {
    auto f = Get(&Table::Clock);
    return f ? f(counted) : SteadyMilliseconds();
}

std::time_t Calendar() {
    auto f = Get(&Table::Calendar);
    return f ? f() : std::time(nullptr);
}

DWORD FreeMemory() {
    auto f = Get(&Table::FreeMemory);
    return f ? f() : SystemFreeMemory();
}

std::string CurrentDirectory() {
    auto f = Get(&Table::CurrentDirectory);
    return f ? f() : std::string();
}

std::string ConfigDirectory() {
    auto f = Get(&Table::ConfigDirectory);
    return f ? f() : std::string();
}

UINT WriteAllowance(UINT count) {
    auto f = Get(&Table::WriteAllowance);
    return f ? f(count) : count;
}

UINT ReadResult(void* buffer, UINT count, UINT got) {
    auto f = Get(&Table::ReadResult);
    return f ? f(buffer, count, got) : got;
}

}  // namespace backend
