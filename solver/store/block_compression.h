// Blocks of the walk's files squeezed before they go to disk. Front coding takes out the
// bytes a sorted key shares with the one before it; what is left still repeats a great deal
// (a card's field is mostly "where it was dealt", a record's parent mostly the last one's
// high bytes), and a general compressor takes it to a half or less, which is how many more
// states the same disk walks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most bytes a compressed block of `size` bytes takes.
std::size_t CompressedBound(std::size_t size);

// The size bytes at bytes, compressed and appended to out; false, out as it was, when the
// compressor could not have its memory.
bool CompressBlock(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out);

// A block of size bytes decompressed into out, which holds capacity bytes: the bytes it
// gave, or 0 when the block is not a whole block the compressor made (a short or damaged
// read) or does not fit.
std::size_t DecompressBlock(const std::uint8_t* bytes, std::size_t size, std::uint8_t* out, std::size_t capacity);

// The memory the compressor holds for each thread that compresses and decompresses at once.
std::size_t CompressionBytesAThread();
