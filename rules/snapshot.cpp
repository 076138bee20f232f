// Encoding a position into a 64-byte snapshot and reading one back, also from a bad slot.
#include "rules/snapshot.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) && !defined(TOLLVANE_NO_SIMD)
#define SNAPSHOT_WIDE 1
#include <emmintrin.h>
#endif

namespace {

constexpr int COLUMNS = 8;
constexpr int SLOTS = 52;
constexpr int DECK = 52;

constexpr std::uint64_t Bit(int card) { return std::uint64_t{1} << card; }

// The cards a foundation top stands for, one bit per card code: its suit from the ace up.
std::uint64_t FoundationCards(Card top) {
    int rank = RankOf(top);
    return ((std::uint64_t{1} << (rank + 1)) - 1) << (top - rank);
}

// A top that is no card, or a second top of a suit already up, leaves its foundation
// empty. Returns the cards the kept tops stand for.
std::uint64_t DecodeFoundations(const std::uint8_t* slot, Position& to) {
    std::uint64_t implied = 0;
    unsigned suitsUp = 0;
    for (int f = 0; f < 4; ++f) {
        Card top = slot[SNAPSHOT_FOUNDATIONS + f];
        unsigned suit = top < DECK ? 1u << SuitOf(top) : 0;
        if (suit == 0 || (suitsUp & suit) != 0) {
            to.foundationTops[f] = NO_CARD;
            continue;
        }
        suitsUp |= suit;
        implied |= FoundationCards(top);
        to.foundationTops[f] = top;
    }
    return implied;
}

// Byte by byte, for any position. A sound one holds at most 52 cards in its columns, so
// its area ends by byte 59; the bound only keeps a broken position out of bytes 60..63.
void EncodeColumnsByteByByte(const Position& from, std::uint8_t* slot) {
    int at = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        const Card* column = from.columns[c];
        int n = 0;
        while (n < SLOTS && column[n] != NO_CARD && at < SNAPSHOT_COLUMN_AREA - 1) {
            slot[at++] = column[n++];
        }
        if (at < SNAPSHOT_COLUMN_AREA) {
            slot[at++] = NO_CARD;
        }
    }
}

// Byte by byte, for whatever the slot holds: a byte 52..254 ends a column as the
// terminator does; a card already placed (or under a foundation) is dropped; once byte 59
// has been read the remaining columns stay empty. After a full column of 52 cards one
// byte, its terminator, is skipped.
void DecodeColumnsByteByByte(const std::uint8_t* slot, std::uint64_t seen, Position& to) {
    std::memset(to.columns, NO_CARD, sizeof to.columns);
    int at = 0;
    for (int c = 0; c < COLUMNS && at < SNAPSHOT_COLUMN_AREA; ++c) {
        Card* column = to.columns[c];
        int n = 0;
        while (at < SNAPSHOT_COLUMN_AREA && n < SLOTS) {
            Card card = slot[at++];
            if (card >= DECK) {
                break;
            }
            // A twin is written but not counted, so the next card overwrites it.
            column[n] = card;
            n += (seen & Bit(card)) == 0;
            seen |= Bit(card);
        }
        if (n < SLOTS) {
            column[n] = NO_CARD;  // a twin may still stand there
        } else if (at < SNAPSHOT_COLUMN_AREA) {
            ++at;
        }
    }
}

#ifdef SNAPSHOT_WIDE
// Sixteen bytes at a time. Every Undo, Redo and recorded move passes through here, so the
// common case (a sound position, a well-formed slot, columns shorter than 16 cards) takes
// few steps and no branch per byte.

// Sixteen NO_CARD bytes; a function rather than a constant, so nothing runs at start-up.
inline __m128i None() { return _mm_set1_epi8(static_cast<char>(NO_CARD)); }

__m128i Load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void Store(std::uint8_t* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

// One bit per byte that is NO_CARD.
std::uint64_t Ends(__m128i bytes) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, None())));
}

// Bytes 0..15 kept where their position is below length, NO_CARD from there on.
__m128i KeepFirst(__m128i bytes, int length, __m128i positions) {
    __m128i keep = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), positions);
    return _mm_or_si128(bytes, _mm_andnot_si128(keep, None()));
}

// The bit of each card code; 0 for the bytes that are no card.
constexpr auto CARD_BITS = [] {
    struct Table {
        std::uint64_t bits[256];
    } table{};
    for (int code = 0; code < DECK; ++code) {
        table.bits[code] = Bit(code);
    }
    return table;
}();

// Fails, having written nothing, for a broken position with more than a deck's worth of
// cards in its columns.
bool EncodeColumnsWide(const Position& from, std::uint8_t* slot) {
    alignas(16) std::uint8_t area[128];
    int at = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        const Card* column = from.columns[c];
        __m128i first = Load(column);
        std::uint64_t ends = Ends(first);
        int n = std::countr_zero(ends);
        if (ends == 0) {
            // Slots 36..51 are the last 16 of the column.
            ends = Ends(Load(column + 16)) << 16 | Ends(Load(column + 32)) << 32 |
                   Ends(Load(column + 36)) << 36;
            n = ends != 0 ? std::countr_zero(ends) : SLOTS;
        }
        if (at + n + (COLUMNS - c) > SNAPSHOT_COLUMN_AREA) {
            return false;
        }
        Store(area + at, first);
        if (n > 16) {
            Store(area + at + 16, Load(column + 16));
            Store(area + at + 32, Load(column + 32));
            Store(area + at + 36, Load(column + 36));
        }
        at += n;
        area[at++] = NO_CARD;
    }
    std::memcpy(slot, area, static_cast<std::size_t>(at));  // bytes after the area stay
    return true;
}

// Fails, having written nothing, unless bytes 0..59 hold eight terminated columns of
// distinct cards that no foundation stands for; the byte-by-byte decoding then decides.
bool DecodeColumnsWide(const std::uint8_t* slot, std::uint64_t implied, Position& to) {
    // The slot with NO_CARD after it, so that 16-byte reads past a column's end are safe.
    alignas(16) std::uint8_t window[128];
    std::uint64_t ends = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i bytes = Load(slot + 16 * k);
        Store(window + 16 * k, bytes);
        Store(window + 64 + 16 * k, None());
        ends |= Ends(bytes) << (16 * k);
    }
    // Bytes 60..63 are the foundations, never part of a column.
    ends &= Bit(SNAPSHOT_COLUMN_AREA) - 1;
    std::uint64_t rest = ends;
    for (int c = 0; c < COLUMNS - 1; ++c) {
        rest &= rest - 1;
    }
    if (rest == 0) {
        return false;  // fewer than eight terminators
    }
    const int last = std::countr_zero(rest);  // the eighth terminator ends the area
    const std::uint64_t area = (std::uint64_t{2} << last) - 1;
    ends &= area;
    // The other bytes of the area must be distinct cards: a code 52..254 adds no bit and a
    // twin adds no new one, so either leaves the count of bits short. Two running sets
    // halve the chain of dependent steps.
    std::uint64_t evenCards = 0;
    std::uint64_t oddCards = 0;
    int i = 0;
    for (; i + 1 < last; i += 2) {
        evenCards |= CARD_BITS.bits[slot[i]];
        oddCards |= CARD_BITS.bits[slot[i + 1]];
    }
    if (i < last) {
        evenCards |= CARD_BITS.bits[slot[i]];
    }
    const std::uint64_t cards = evenCards | oddCards;
    if (std::popcount(cards) != last + 1 - COLUMNS || (cards & implied) != 0) {
        return false;
    }

    // Each column takes the bytes up to its terminator; its other slots get NO_CARD.
    const __m128i ramp = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i sixteen = _mm_set1_epi8(16);
    int start = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        const int stop = std::countr_zero(ends);
        ends &= ends - 1;
        const int length = stop - start;
        const std::uint8_t* from = window + start;
        Card* column = to.columns[c];
        Store(column, KeepFirst(Load(from), length, ramp));
        if (length <= 16) {
            Store(column + 16, None());
            Store(column + 32, None());
            Store(column + 36, None());
        } else {
            // Slots 16..31, 32..47 and 36..51 (the last two overlap and agree).
            __m128i positions = _mm_add_epi8(ramp, sixteen);
            Store(column + 16, KeepFirst(Load(from + 16), length, positions));
            positions = _mm_add_epi8(positions, sixteen);
            Store(column + 32, KeepFirst(Load(from + 32), length, positions));
            positions = _mm_add_epi8(ramp, _mm_set1_epi8(36));
            Store(column + 36, KeepFirst(Load(from + 36), length, positions));
        }
        start = stop + 1;
    }
    return true;
}
#endif

}  // namespace

void EncodeSnapshot(const Position& from, std::uint8_t* slot) {
#ifdef SNAPSHOT_WIDE
    if (!EncodeColumnsWide(from, slot)) {
        EncodeColumnsByteByByte(from, slot);
    }
#else
    EncodeColumnsByteByByte(from, slot);
#endif
    std::memcpy(slot + SNAPSHOT_FOUNDATIONS, from.foundationTops, 4);
}

void DecodeSnapshot(const std::uint8_t* slot, Position& to) {
    // Foundations first, so that the cards they stand for are known before the columns.
    std::uint64_t implied = DecodeFoundations(slot, to);
#ifdef SNAPSHOT_WIDE
    if (DecodeColumnsWide(slot, implied, to)) {
        return;
    }
#endif
    DecodeColumnsByteByByte(slot, implied, to);
}

bool IsValidSnapshot(const std::uint8_t* slot) {
    std::uint64_t seen = 0;
    unsigned suitsUp = 0;
    for (int f = 0; f < 4; ++f) {
        Card top = slot[SNAPSHOT_FOUNDATIONS + f];
        if (top == NO_CARD) {
            continue;
        }
        if (top >= DECK || (suitsUp & (1u << SuitOf(top))) != 0) {
            return false;
        }
        suitsUp |= 1u << SuitOf(top);
        seen |= FoundationCards(top);
    }
    int at = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        // Every column must end in its own NO_CARD within bytes 0..59.
        for (;;) {
            if (at >= SNAPSHOT_COLUMN_AREA) {
                return false;
            }
            Card card = slot[at++];
            if (card == NO_CARD) {
                break;
            }
            if (card >= DECK || (seen & Bit(card)) != 0) {
                return false;
            }
            seen |= Bit(card);
        }
    }
    return true;
}
