// Threads for the work of one walk or one run: as many as asked for, or as many as the machine
// gives. A thread it refuses is no failure: the threads started share the work (the caller's
// own thread among them), or the caller does what was left.
#pragma once

#include <system_error>
#include <thread>
#include <vector>

// fn(i) on a thread of its own for i from 0 up to count - 1, until the machine refuses one:
// the threads started, fewer than count when it did.
template <class Fn>
std::vector<std::thread> StartThreads(unsigned count, const Fn& fn) {
    std::vector<std::thread> started;
    started.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        try {
            started.emplace_back(fn, i);
        } catch (const std::system_error&) {
            break;
        }
    }
    return started;
}

inline void JoinThreads(std::vector<std::thread>& threads) {
    for (std::thread& t : threads) {
        t.join();
    }
    threads.clear();
}
