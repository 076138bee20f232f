// Sizes of memory as the command takes them, and the share of the machine's memory a solve
// takes when it is given none.
#pragma once

#include <cstddef>

// "4096", "800K", "512M", "2G" (powers of 1024, the suffix in either case); false for
// anything else, for 0, and past what the machine could address.
bool ParseSize(const char* text, std::size_t& bytes);

// Half of the memory the system reports available (MemAvailable), so that a solve never
// pushes the machine into swap or the out-of-memory killer; 1 GiB when it reports nothing.
std::size_t DefaultMemoryLimit();
