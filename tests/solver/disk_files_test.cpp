// The walk's files read back as they were written, in the order of their keys' bytes:
// records in compressed blocks appended and flushed at any point (a block flushed part full
// is filled on later and written again over itself), sorted files in parts read from any
// key, and the step log in compressed frames, flushed mid-frame or written in parts.
#include "solver/store/parted_file.h"
#include "solver/store/record_file.h"
#include "solver/store/scratch_disk.h"
#include "solver/store/sorted_runs.h"
#include "solver/store/step_log.h"
#include "failing_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Record {
    std::uint8_t key[18];
    std::uint8_t tail[6];
};

// Keys in order, each once, sharing long prefixes as a level's do.
std::vector<Record> SortedRecords(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Record> records(count);
    for (Record& record : records) {
        for (std::size_t i = 0; i < sizeof record.key; ++i) {
            record.key[i] = static_cast<std::uint8_t>(i < 6 ? 0 : random() % 8);
        }
        for (std::uint8_t& byte : record.tail) {
            byte = static_cast<std::uint8_t>(random());
        }
    }
    SortUnique(records);
    return records;
}

bool Same(const Record& a, const Record& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DiskFiles, KeysCompareAsTheirBytesDo) {
    // The walks' files are sorted by the order of bytes: the compare of eight bytes at a
    // time gives memcmp's sign on keys that differ at every place, and on equal ones.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::uint8_t a[18];
        std::uint8_t b[18];
        for (std::size_t k = 0; k < sizeof a; ++k) {
            a[k] = static_cast<std::uint8_t>(random());
        }
        std::memcpy(b, a, sizeof a);
        const std::size_t differs = i % 19;  // 18: the keys are equal
        if (differs < sizeof b) {
            b[differs] = static_cast<std::uint8_t>(random());
        }
        const int bytes = std::memcmp(a, b, sizeof a);
        const int sign = (bytes > 0) - (bytes < 0);
        ASSERT_EQ(CompareKeyBytes(a, b), sign) << "differing at " << differs;
        ASSERT_EQ(CompareKeyBytes(b, a), -sign) << "differing at " << differs;
    }
}

TEST(DiskFiles, RecordsComeBackAsAppendedWhereverTheFlushesFell) {
    // Each case appends the records in pieces of the given sizes, flushing after each, then
    // reads every record back alone, in ranges across blocks, and in order.
    constexpr std::size_t BLOCK = RecordFile<Record>::BLOCK;
    struct Case {
        const char* name;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {"one piece of a block and a half", {BLOCK + BLOCK / 2}},
        {"pieces ending mid-block", {100, 1000, BLOCK, 7, 3 * BLOCK + 5}},
        {"pieces ending on blocks", {BLOCK, 2 * BLOCK, BLOCK}},
        {"one record at a time across a block", std::vector<std::size_t>(BLOCK + 3, 1)},
    };
    for (const Case& c : cases) {
        std::size_t total = 0;
        for (std::size_t piece : c.pieces) {
            total += piece;
        }
        const std::vector<Record> records = SortedRecords(total, static_cast<std::uint32_t>(total));
        ScratchDisk disk(std::uint64_t{1} << 30, 0);
        RecordFile<Record> file(disk);
        std::size_t at = 0;
        for (std::size_t piece : c.pieces) {
            ASSERT_TRUE(file.Append(records.data() + at, piece)) << c.name;
            ASSERT_TRUE(file.Flush()) << c.name;
            at += piece;
        }
        ASSERT_EQ(file.Count(), total) << c.name;
        EXPECT_EQ(disk.Held(), file.Bytes()) << c.name;
        // Compressed, the records take less than they would whole.
        EXPECT_LT(file.Bytes(), total * sizeof(Record)) << c.name;
        std::vector<Record> back(total);
        ASSERT_TRUE(file.Read(0, back.data(), total)) << c.name;
        for (std::size_t i = 0; i < total; ++i) {
            ASSERT_TRUE(Same(back[i], records[i])) << c.name << ", record " << i;
        }
        for (std::size_t first : {std::size_t{0}, BLOCK - 1, BLOCK, total - 1}) {
            if (first >= total) {
                continue;
            }
            const std::size_t count = std::min<std::size_t>(BLOCK + 2, total - first);
            std::vector<Record> range(count);
            ASSERT_TRUE(file.Read(first, range.data(), count)) << c.name;
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_TRUE(Same(range[i], records[first + i])) << c.name << ", from " << first;
            }
        }
        RecordReader<Record> reader(&file);
        for (std::size_t i = 0; i < total; ++i) {
            const Record* next = reader.Next();
            ASSERT_NE(next, nullptr) << c.name;
            ASSERT_TRUE(Same(*next, records[i])) << c.name << ", in order " << i;
        }
        EXPECT_EQ(reader.Next(), nullptr) << c.name;
    }
}

TEST(DiskFiles, AShortReadOfACompressedBlockIsAFailedRead) {
    const std::vector<Record> records = SortedRecords(3 * RecordFile<Record>::BLOCK, 9);
    ScratchDisk disk(std::uint64_t{1} << 30, 0);
    RecordFile<Record> file(disk);
    ASSERT_TRUE(file.Append(records.data(), records.size()) && file.Flush());
    std::vector<Record> back(records.size());
    {
        const FailingDisk failing(true, 0, true);
        EXPECT_FALSE(file.Read(0, back.data(), back.size()));
    }
    EXPECT_EQ(disk.Failure(), Stop::DISK_READ);
}

TEST(DiskFiles, TheStepLogGivesBackEveryStepFlushedWhereverTheFlushesFell) {
    // More steps than a frame holds, flushed at uneven points (as a level's end flushes the
    // log, closing a frame short): every step reads back.
    for (int parentBytes : {4, 5}) {
        StepLog log(parentBytes);
        ASSERT_TRUE(log.Good());
        std::mt19937 random(static_cast<std::uint32_t>(parentBytes));
        std::vector<std::uint64_t> parents;
        const std::uint64_t mask = (std::uint64_t{1} << (8 * parentBytes)) - 2;
        for (std::uint64_t step = 0; step < 200000; ++step) {
            const std::uint64_t parent = (step * 7 + random() % 50000) & mask;
            parents.push_back(parent);
            log.Write(parent, static_cast<std::uint8_t>(step % 251));
            if (random() % 9000 == 0) {
                ASSERT_TRUE(log.Flush());
            }
        }
        ASSERT_TRUE(log.Flush());
        EXPECT_LT(log.Bytes(), parents.size() * static_cast<std::uint64_t>(log.StepBytes()));
        for (std::uint64_t step = 0; step < parents.size(); step += 997) {
            std::uint64_t parent = 0;
            std::uint8_t child = 0;
            ASSERT_TRUE(log.Read(step, parent, child)) << step;
            EXPECT_EQ(parent, parents[step]) << step;
            EXPECT_EQ(child, step % 251) << step;
        }
        std::uint64_t parent = 0;
        std::uint8_t child = 0;
        EXPECT_TRUE(log.Read(parents.size() - 1, parent, child));
        EXPECT_FALSE(log.Read(parents.size(), parent, child));
    }
}

TEST(DiskFiles, StepsWrittenInPartsOnThreadsAreNumberedInTheOrderThePartsAreAppended) {
    // A level's merge in ranges: each thread writes its range's steps at once with the
    // others, the log's frames land in the file in any order, and the parts appended in the
    // ranges' order number the steps as one writer would have. Parts of no steps, of less
    // than a frame and of several frames; steps written in order before and after them.
    StepLog log(5);
    std::vector<std::uint64_t> parents;
    const auto parentOf = [](std::uint64_t n) { return (n * 2654435761u) % 1000003; };
    for (std::uint64_t n = 0; n < 1000; ++n) {
        log.Write(parentOf(n), static_cast<std::uint8_t>(n));
        parents.push_back(parentOf(n));
    }
    ASSERT_TRUE(log.Flush());
    const std::size_t sizes[] = {70000, 0, 5, 3 * StepLog::FRAME_STEPS + 11, 1};
    std::vector<std::unique_ptr<StepLog::Part>> parts;
    std::uint64_t first = parents.size();
    std::vector<std::uint64_t> firsts;
    for (std::size_t size : sizes) {
        parts.push_back(std::make_unique<StepLog::Part>(log));
        firsts.push_back(first);
        first += size;
    }
    std::vector<std::thread> threads;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        threads.emplace_back([&, p] {
            for (std::uint64_t n = firsts[p]; n < firsts[p] + sizes[p]; ++n) {
                parts[p]->Write(parentOf(n), static_cast<std::uint8_t>(n));
            }
            EXPECT_TRUE(parts[p]->Finish());
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (auto& part : parts) {
        log.Append(*part);
    }
    for (std::uint64_t n = parents.size(); n < first; ++n) {
        parents.push_back(parentOf(n));
    }
    for (std::uint64_t n = first; n < first + 10; ++n) {
        log.Write(parentOf(n), static_cast<std::uint8_t>(n));
        parents.push_back(parentOf(n));
    }
    ASSERT_TRUE(log.Flush());
    ASSERT_EQ(log.Steps(), parents.size());
    for (std::uint64_t n = 0; n < parents.size(); n += (n < 1100 || n + 1200 > parents.size()) ? 1 : 509) {
        std::uint64_t parent = 0;
        std::uint8_t child = 0;
        ASSERT_TRUE(log.Read(n, parent, child)) << n;
        ASSERT_EQ(parent, parents[n]) << n;
        ASSERT_EQ(child, static_cast<std::uint8_t>(n)) << n;
    }
}

TEST(DiskFiles, ASortedFileInPartsIsReadFromAnyKeyAsOneFile) {
    // A level in parts (each a range of its keys, as the threads of a merge write them), read
    // from keys before all, at blocks' first records, between records and past all, gives
    // what one sorted vector gives from its lower bound; and so does each part's lower bound.
    constexpr std::size_t BLOCK = RecordFile<Record>::BLOCK;
    const std::vector<Record> records = SortedRecords(5 * BLOCK + 77, 3);
    const std::size_t cuts[] = {0, 10, 10, 2 * BLOCK + 1, 4 * BLOCK, records.size()};  // a part of none too
    ScratchDisk disk(std::uint64_t{1} << 30, 0);
    PartedFile<Record> file;
    for (std::size_t c = 0; c + 1 < std::size(cuts); ++c) {
        auto part = std::make_unique<RecordFile<Record>>(disk);
        ASSERT_TRUE(part->Append(records.data() + cuts[c], cuts[c + 1] - cuts[c]) && part->Flush());
        file.Add(std::move(part));
    }
    ASSERT_EQ(file.Count(), records.size());
    const auto below = [](const Record& a, const Record& b) { return CompareKeys(a, b) < 0; };
    std::vector<Record> probes = {Record{}, records[BLOCK], records[3 * BLOCK - 1], records.back()};
    Record between = records[2 * BLOCK + 5];
    between.key[17] = static_cast<std::uint8_t>(between.key[17] + 1);  // after it, before the next
    Record past = records.back();
    past.key[0] = 0xFF;
    probes.push_back(between);
    probes.push_back(past);
    for (const Record& probe : probes) {
        const auto expected = static_cast<std::size_t>(
            std::lower_bound(records.begin(), records.end(), probe, below) - records.begin());
        PartedFile<Record>::Reader reader(&file, &probe.key);
        for (std::size_t n = expected; n < records.size(); ++n) {
            const Record* next = reader.Next();
            ASSERT_NE(next, nullptr) << "from " << expected << ", at " << n;
            ASSERT_TRUE(Same(*next, records[n])) << "from " << expected << ", at " << n;
        }
        EXPECT_EQ(reader.Next(), nullptr) << "from " << expected;
        RecordFile<Record> whole(disk);
        ASSERT_TRUE(whole.Append(records.data(), records.size()) && whole.Flush());
        std::uint64_t at = 0;
        ASSERT_TRUE(whole.LowerBound(probe.key, at));
        EXPECT_EQ(at, expected);
    }
    std::vector<Record> across(BLOCK + 9);
    ASSERT_TRUE(file.Read(2 * BLOCK - 3, across.data(), across.size()));
    for (std::size_t i = 0; i < across.size(); ++i) {
        ASSERT_TRUE(Same(across[i], records[2 * BLOCK - 3 + i])) << i;
    }
}

}  // namespace
