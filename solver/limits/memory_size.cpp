// Reading sizes of memory, and what the system says is available.
#include "solver/limits/memory_size.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a size typed by the user into bytes, and works out a default limit from what Linux reports
// in /proc/meminfo.
bool ParseSize(const char* text, std::size_t& bytes) {
    // Needed because strtoull itself skips leading blanks and accepts a sign, turning "-1" into a
    // huge number.
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text))) {
        return false;
    }
    char* end = nullptr;
    // Cleared first, since strtoull sets errno on overflow but leaves an older error in place on
    // success.
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    int shift = 0;
    switch (*end) {
    case 'k': case 'K': shift = 10; ++end; break;
    case 'm': case 'M': shift = 20; ++end; break;
    case 'g': case 'G': shift = 30; ++end; break;
    default: break;
    }
    // Up to 2^62 bytes, far past any machine, so that nothing below overflows.
    if (errno != 0 || *end != '\0' || number == 0 || number > (1ULL << (62 - shift))) {
        return false;
    }
    // The suffix became a shift: "2G" is 2 << 30, or 2147483648.
    bytes = static_cast<std::size_t>(number << shift);
    return true;
}

std::size_t DefaultMemoryLimit() {
    constexpr std::size_t FALLBACK = std::size_t{1} << 30;
    std::FILE* info = std::fopen("/proc/meminfo", "r");
    if (info == nullptr) {
        return FALLBACK;
    }
    char line[256];
    unsigned long long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, info) != nullptr) {
        found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    }
    std::fclose(info);
    // The figure is in KiB: 8000000 gives 8192000000 bytes, halved to 4096000000.
    return found && kib > 0 ? static_cast<std::size_t>(kib) * 1024 / 2 : FALLBACK;
}
