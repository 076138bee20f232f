// wsprintf: the classic small formatter (%d %i %u %x %X %c %s and %%, with '-', '0', '#',
// width and precision). As with the classic call, at most 1024 bytes are written.
#include "platform/platform.h"

#include <cstdarg>
#include <string>

namespace {

// Scans the format one character at a time, copying plain text and building each converted value
// as a body plus an optional prefix, the sign or 0x, which Pad joins and aligns. The result grows
// in a string and is cut to the limit only after the scan. The caller passes no buffer size, so
// the buffer must have room for the finished text and its NUL, up to the limit.
constexpr std::size_t WSPRINTF_LIMIT = 1024;  // bytes, the terminating NUL included

std::string Digits(unsigned long long value, unsigned base, bool upper) {
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // Runs at least once so that zero gives "0". Digits come out lowest first and go in at the
    // front: 26 in base 16 yields a, then 1, making "1a".
    do {
        out.insert(out.begin(), symbols[value % base]);
        value /= base;
    } while (value);
    return out;
}

// The prefix stays apart from the body so that zeros can go between them: "42" with prefix "-" and
// width 5 gives "-0042". Left alignment wins over zeros.
void Pad(std::string& out, const std::string& body, const std::string& prefix, int width,
         bool left, bool zeros) {
    int length = static_cast<int>(body.size() + prefix.size());
    int fill = width > length ? width - length : 0;
    if (left) {
        out += prefix + body + std::string(static_cast<std::size_t>(fill), ' ');
    } else if (zeros) {
        out += prefix + std::string(static_cast<std::size_t>(fill), '0') + body;
    } else {
        out += std::string(static_cast<std::size_t>(fill), ' ') + prefix + body;
    }
}

}  // namespace

int wsprintf(char* buffer, const char* format, ...) {
    if (!buffer) return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        bool left = false, zeros = false, alternate = false;
        for (;; ++p) {
            if (*p == '-') left = true;
            else if (*p == '0') zeros = true;
            else if (*p == '#') alternate = true;
            else break;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
        }
        // 'l' asked for a 32-bit long in the classic interface, which is an int here.
        if (*p == 'l' || *p == 'h') ++p;
        std::string body;
        std::string prefix;
        switch (*p) {
        case 'd':
        case 'i': {
            // Widening before the negation keeps the lowest int valid: -2147483648 becomes
            // 2147483648, which an int cannot hold.
            long long v = va_arg(args, int);
            if (v < 0) prefix = "-";
            body = Digits(static_cast<unsigned long long>(v < 0 ? -v : v), 10, false);
            break;
        }
        case 'u':
            body = Digits(va_arg(args, unsigned int), 10, false);
            break;
        case 'x':
        case 'X': {
            unsigned int v = va_arg(args, unsigned int);
            body = Digits(v, 16, *p == 'X');
            if (alternate && v) prefix = *p == 'X' ? "0X" : "0x";
            break;
        }
        case 'c':
            body = std::string(1, static_cast<char>(va_arg(args, int)));
            zeros = false;
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            body = s ? s : "(null)";
            if (precision >= 0 && body.size() > static_cast<std::size_t>(precision)) {
                body.resize(static_cast<std::size_t>(precision));
            }
            zeros = false;
            // Precision has done its work here as a maximum length; clearing it keeps the digit
            // rule below from lengthening a short string with zeros.
            precision = -1;
            break;
        }
        case '%':
            out += '%';
            continue;
        case '\0':
            // Stepping back lets the loop's own increment land on the NUL again and end the scan.
            --p;  // a lone '%' at the end is dropped
            continue;
        default:
            out += *p;  // unknown conversions show their letter
            continue;
        }
        if (precision >= 0 && body.size() < static_cast<std::size_t>(precision)) {
            body.insert(0, static_cast<std::size_t>(precision) - body.size(), '0');
        }
        // An explicit precision turns zero filling off: %05.3d with 7 makes the body 007, then
        // pads it with two spaces.
        Pad(out, body, prefix, width, left, zeros && precision < 0);
    }
    va_end(args);
    if (out.size() > WSPRINTF_LIMIT - 1) out.resize(WSPRINTF_LIMIT - 1);
    // copy adds no NUL, so it is stored separately and left out of the returned length.
    out.copy(buffer, out.size());
    buffer[out.size()] = '\0';
    return static_cast<int>(out.size());
}
