// Packing a board into the few bits a card that the stored states keep, and back.
#include "solver/state/packed_key.h"

#include "solver/state/hash.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int FIELDS = DECK_SIZE + SUIT_COUNT;  // a card each, then a foundation place a suit
constexpr int CODE_SAME = 0;                     // where it lay at the start
constexpr int CODE_UP = 1;                       // on its foundation
constexpr int CODE_BASE = 2;                     // the bottom of a column (+ the column)

// The same under values as the board's own key uses: the card below, or a column base, which is
// one shared value when columns are not told apart.
std::uint8_t UnderInColumn(const Board& board, int column, int slot) {
    if (slot > 0) {
        return board.columns[column][slot - 1];
    }
    return board.sameColumns ? COLUMN_BASE : static_cast<std::uint8_t>(COLUMN_BASE + column);
}

}  // namespace

std::uint64_t HashOfPacked(const PackedKey& key) { return HashOfWords(key.words); }

// Codes are relative to root, so a key can be read only by a coder set up from the same root and
// the same symmetry flags.
void KeyCoder::Init(const Board& root) {
    shape_ = root;
    // With one shared base the codes run 0 to 6 (same, up, base, four suits) and fit 3 bits. With
    // eight bases they run 0 to 13 and need 4.
    width_ = root.sameColumns ? 3 : 4;
    // Fields are never split over two words: 21 to a word at 3 bits, 16 at 4.
    perWord_ = 64 / width_;
    suitCode_ = root.sameColumns ? CODE_BASE + 1 : CODE_BASE + COLUMN_COUNT;
    // Cards in no column of root, up or out of play, keep this value.
    std::fill(std::begin(rootUnder_), std::end(rootUnder_), ON_FOUNDATION);
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        for (int slot = 0; slot < root.lengths[c]; ++slot) {
            rootUnder_[root.columns[c][slot]] = UnderInColumn(root, c, slot);
        }
    }
    for (Card c = 0; c < DECK_SIZE; ++c) {
        // Must agree with Code(), which tests for the starting place first: a card already up in
        // root is coded as the same, not as up. Otherwise one state could get two keys.
        upCode_[c] = static_cast<std::uint8_t>(rootUnder_[c] == ON_FOUNDATION ? CODE_SAME : CODE_UP);
    }
    for (int f = 0; f < FIELDS; ++f) {
        fieldWord_[f] = static_cast<std::uint8_t>(f / perWord_);
        fieldShift_[f] = static_cast<std::uint8_t>(f % perWord_ * width_);
    }
    for (Card c = 0; c < DECK_SIZE; ++c) {
        for (int code = 0; code < 16; ++code) {
            unders_[c][code] = code < suitCode_ + SUIT_COUNT ? Under(c, code) : ON_FOUNDATION;
        }
    }
    for (Card c = 0; c < DECK_SIZE; ++c) {
        // Code() gives CODE_SAME for what lay under the card at the start, and no card is
        // one rank above a king.
        const int codes = RankOf(c) + 1 < RANK_COUNT ? suitCode_ + SUIT_COUNT : suitCode_;
        codesHeld_[c] = 0;
        for (int code = 0; code < codes; ++code) {
            if (code == CODE_SAME || Under(c, code) != rootUnder_[c]) {
                codesHeld_[c] = static_cast<std::uint16_t>(codesHeld_[c] | 1u << code);
            }
        }
    }
    const int fields = root.samePlaces ? DECK_SIZE : FIELDS;
    // For 52 fields of 3 bits the last is field 9 of word 2, so it ends at bit 128 + 30 = 158 and
    // the key takes 20 bytes.
    const int lastBit = (fields - 1) / perWord_ * 64 + ((fields - 1) % perWord_ + 1) * width_;
    bytes_ = (lastBit + 7) / 8;
}

// The suit is enough to name a card below, because one that was not there at the start must be one
// rank above. With a shared base, card 30 (suit 2, rank 4) under a card of rank 3 gives 3 + 2 = 5,
// and Under() turns it back into 2 * 13 + 3 + 1 = 30.
int KeyCoder::Code(Card card, std::uint8_t under) const {
    if (under == rootUnder_[card]) {
        return CODE_SAME;
    }
    if (under == ON_FOUNDATION) {
        return CODE_UP;
    }
    if (under >= COLUMN_BASE) {
        return CODE_BASE + under - COLUMN_BASE;
    }
    return suitCode_ + SuitOf(under);
}

std::uint8_t KeyCoder::Under(Card card, int code) const {
    if (code == CODE_SAME) {
        return rootUnder_[card];
    }
    if (code == CODE_UP) {
        return ON_FOUNDATION;
    }
    if (code < suitCode_) {
        return static_cast<std::uint8_t>(COLUMN_BASE + code - CODE_BASE);
    }
    return static_cast<std::uint8_t>((code - suitCode_) * RANK_COUNT + RankOf(card) + 1);
}

// Each card begins with its code for being up, and the columns then overwrite the codes of the
// cards they hold.
void KeyCoder::Encode(const Board& board, PackedKey& key) const {
    std::uint8_t codes[FIELDS];
    std::memcpy(codes, upCode_, DECK_SIZE);
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        for (int slot = 0; slot < board.lengths[c]; ++slot) {
            const Card card = board.columns[c][slot];
            codes[card] = static_cast<std::uint8_t>(Code(card, UnderInColumn(board, c, slot)));
        }
    }
    std::memset(&key, 0, sizeof key);
    for (int f = 0; f < DECK_SIZE; ++f) {
        key.words[fieldWord_[f]] |= std::uint64_t{codes[f]} << fieldShift_[f];
    }
    SetPlaces(board, key);
}

// Clears the field before writing, as EncodeChild changes keys that already hold the parent's
// codes.
void KeyCoder::SetField(PackedKey& key, int field, int code) const {
    const int shift = fieldShift_[field];
    std::uint64_t& word = key.words[fieldWord_[field]];
    word = (word & ~(((std::uint64_t{1} << width_) - 1) << shift)) | std::uint64_t(code) << shift;
}

// An empty foundation is written as place 0, so a leftover place does not split one state into two
// keys.
void KeyCoder::SetPlaces(const Board& board, PackedKey& key) const {
    if (board.samePlaces) {
        return;
    }
    for (int s = 0; s < SUIT_COUNT; ++s) {
        SetField(key, DECK_SIZE + s, board.levels[s] > 0 ? board.places[s] : 0);
    }
}

// On entry key must hold the parent's key. Only the fields of the moved card, the cards that went
// up and the places are rewritten, which spares a pass over the whole board.
void KeyCoder::EncodeChild(const Board& parent, const Board& child, const BoardMove& move,
                           PackedKey& key) const {
    const Card card = move.card;
    // Asks the child and not move.to, since a card taken back to a column may have gone up again
    // as a safe card.
    if (child.levels[SuitOf(card)] > RankOf(card)) {
        SetField(key, card, upCode_[card]);
    } else {
        // Still the last card of the column it went to: the safe cards that went up after it
        // came from other columns.
        const int length = child.lengths[move.to];
        SetField(key, card, Code(card, UnderInColumn(child, move.to, length - 1)));
    }
    // A suit that rose from 3 cards to 5 has its cards of rank 3 and 4 marked up. A suit that fell
    // gives an empty loop.
    for (int s = 0; s < SUIT_COUNT; ++s) {
        for (int rank = parent.levels[s]; rank < child.levels[s]; ++rank) {
            const Card up = static_cast<Card>(s * RANK_COUNT + rank);
            SetField(key, up, upCode_[up]);
        }
    }
    SetPlaces(child, key);
}

// The key tells what lies under each card; this turns the links round into what lies over each
// one, then follows them up from every column's bottom card.
void KeyCoder::Decode(const PackedKey& key, Board& board) const {
    const std::uint64_t mask = (std::uint64_t{1} << width_) - 1;
    auto field = [&](int f) { return static_cast<int>(key.words[fieldWord_[f]] >> fieldShift_[f] & mask); };
    board.rankCount = shape_.rankCount;
    board.columnCount = shape_.columnCount;
    board.sameColumns = shape_.sameColumns;
    board.samePlaces = shape_.samePlaces;
    // This is the root's key, not the decoded state's: RebuildKey must run before the board's key
    // is relied on.
    board.key = shape_.key;
    std::uint8_t under[DECK_SIZE];
    Card over[DECK_SIZE + COLUMN_COUNT];
    std::fill(std::begin(over), std::end(over), NO_CARD);
    std::fill(std::begin(board.levels), std::end(board.levels), 0);
    std::fill(std::begin(board.lengths), std::end(board.lengths), 0);
    Card bases[COLUMN_COUNT];
    int baseCount = 0;
    for (Card c = 0; c < DECK_SIZE; ++c) {
        under[c] = unders_[c][field(c)];
        if (under[c] == ON_FOUNDATION) {
            // Ranks out of play decode as up too, but must not raise a level.
            if (RankOf(c) < board.rankCount) {
                ++board.levels[SuitOf(c)];
            }
            continue;
        }
        over[under[c]] = c;
        // Bottom cards are listed apart because with a shared base they all write the same entry
        // of over, which keeps only the last.
        if (under[c] >= COLUMN_BASE) {
            bases[baseCount++] = c;
        }
    }
    for (int s = 0; s < SUIT_COUNT; ++s) {
        board.places[s] = board.samePlaces ? 0 : static_cast<std::uint8_t>(field(DECK_SIZE + s));
    }
    for (int b = 0; b < baseCount; ++b) {
        // With columns alike, they are filled from 0 in the order of their bottom cards' numbers,
        // so a column may come back at another index than it was encoded from. Moves made for the
        // original board need not fit this one.
        const int column = board.sameColumns ? b : under[bases[b]] - COLUMN_BASE;
        int length = 0;
        for (Card c = bases[b]; c != NO_CARD; c = over[c]) {
            board.columns[column][length++] = c;
        }
        board.lengths[column] = static_cast<std::uint8_t>(length);
    }
}
