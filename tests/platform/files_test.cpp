// Files: round trips, bare names against the current directory, failures reported, and a
// save that fails part-way leaving the old file exactly as it was.
#include "tests/platform/layer_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace testing_platform;
namespace fs = std::filesystem;

namespace {

// Runs the layer's file and memory calls and checks the results against the real disk. SetUp makes
// a scratch folder the layer's current directory, so tests can open bare names there while Read
// and Write reach the same files through plain streams. Save acts out a whole save, from create
// through pieces to close, and its close reports whether the new contents took the name.
// FailWritesAfter makes writes run out at a chosen point, and Entries then shows whether a
// temporary file stayed behind.
class FilesTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // The process id keeps two runs at the same time apart. Tests in one process share the
        // path, so it is wiped before use.
        dir = fs::temp_directory_path() / ("tollvane-files-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        SetCurrentDirectory(dir.string());
    }
    void TearDown() override {
        LayerTest::TearDown();
        fs::remove_all(dir);
    }
    // A missing file reads as an empty string, just like an empty one; use Entries or fs::exists
    // to tell them apart.
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Everything in the folder: no temporary file may be left behind.
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    HFILE Save(const std::string& name, const std::string& bytes) {
        OFSTRUCT of;
        HFILE f = OpenFile(name.c_str(), &of, OF_CREATE);
        if (f == HFILE_ERROR) return HFILE_ERROR;
        // Pieces of at most 64 bytes: 200 bytes go as 64, 64, 64 and 8. The results of _lwrite are
        // dropped, so an error on the way has to come back from _lclose.
        for (std::size_t at = 0; at < bytes.size(); at += 64) {
            std::string part = bytes.substr(at, 64);
            _lwrite(f, part.data(), static_cast<UINT>(part.size()));
        }
        return _lclose(f);
    }
    fs::path dir;
};

TEST_F(FilesTest, BytesRoundTripThroughABareName) {
    std::string bytes;
    // Multiplying by 7 and keeping the low byte gives all 256 values within the first 256 steps,
    // zero and line ends included, so any text conversion would show.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
    OFSTRUCT of;
    HFILE f = OpenFile("tollsave.000", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(Live().files, 1);
    EXPECT_EQ(_lwrite(f, bytes.data(), 300), 300u);
    EXPECT_EQ(_llseek(f, 0, SEEK_FROM_START), 0);
    EXPECT_EQ(_lwrite(f, "AB", 2), 2u);  // patched at the start, as the checksum is
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(Live().files, 0);
    // The patch overwrites two bytes and inserts none, so the expected length stays 300.
    bytes[0] = 'A';
    bytes[1] = 'B';
    EXPECT_EQ(Read("tollsave.000"), bytes);
    // The structure gets the full path although a bare name was passed.
    EXPECT_EQ(std::string(of.szPathName), (dir / "tollsave.000").string());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"tollsave.000"}));

    f = OpenFile("tollsave.000", &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    char buffer[1024];
    EXPECT_EQ(_lread(f, buffer, 1024), 300u);  // short at the end
    // Zero marks the end. The buffer still holds the first read, which is compared next.
    EXPECT_EQ(_lread(f, buffer, 1024), 0u);
    EXPECT_EQ(std::string(buffer, 300), bytes);
    EXPECT_EQ(_lclose(f), 0);
}

TEST_F(FilesTest, OpeningReportsFailures) {
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("missing", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    EXPECT_EQ(OpenFile("", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile("", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(OpenFile(nullptr, &of, OF_READ), HFILE_ERROR);
    // Creating a file does not create the folders on its path.
    EXPECT_EQ(OpenFile("no/such/folder/file", &of, OF_CREATE), HFILE_ERROR);
    fs::create_directory(dir / "folder");
    EXPECT_EQ(OpenFile("folder", &of, OF_READ), HFILE_ERROR);   // a directory is no file
    EXPECT_EQ(OpenFile("folder", &of, OF_CREATE), HFILE_ERROR);  // nor replaced by one
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(Live().files, 0);

    char buffer[4];
    // The read and write calls return an unsigned count, so the error value is cast before
    // comparing.
    EXPECT_EQ(_lread(12345, buffer, 4), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lwrite(12345, buffer, 4), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_llseek(12345, 0, 0), HFILE_ERROR);
    EXPECT_EQ(_lclose(12345), HFILE_ERROR);
    EXPECT_EQ(_lread(0, buffer, 4), static_cast<UINT>(HFILE_ERROR));  // never the program's input
}

TEST_F(FilesTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    Write("tollsave.001", "the old game");
    std::string next(200, 'n');
    // The limit falls inside the save: the first piece of 64 passes and the second finds only 36
    // bytes left, so the failure comes after real data was written.
    FailWritesAfter(100);
    EXPECT_EQ(Save("tollsave.001", next), HFILE_ERROR);
    EXPECT_EQ(Read("tollsave.001"), "the old game");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"tollsave.001"}));
    // Nor is a new name left half written.
    EXPECT_EQ(Save("tollsave.002", next), HFILE_ERROR);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"tollsave.001"}));

    // A limit of -1 lets writes through again; the same save then succeeds, so the failed ones
    // left nothing in its way.
    FailWritesAfter(-1);
    EXPECT_EQ(Save("tollsave.001", next), 0);
    EXPECT_EQ(Read("tollsave.001"), next);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"tollsave.001"}));
}

TEST_F(FilesTest, AShortWriteSaysHowMuchWentThrough) {
    OFSTRUCT of;
    HFILE f = OpenFile("short", &of, OF_CREATE);
    FailWritesAfter(10);
    // The limit cuts inside one call: 10 of the 16 bytes go through, and the next call gets none.
    EXPECT_EQ(_lwrite(f, "0123456789abcdef", 16), 10u);
    EXPECT_EQ(_lwrite(f, "more", 4), 0u);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_FALSE(fs::exists(dir / "short"));
}

// A save patches its header last, after a seek back to the start; if that seek fails the
// header would be wrong, so the replacement must not reach the old file's place.
TEST_F(FilesTest, ASeekThatFailsThrowsTheReplacementAway) {
    Write("tollsave.003", "the old game");
    OFSTRUCT of;
    HFILE f = OpenFile("tollsave.003", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "new bytes", 9), 9u);
    // Five bytes before the start is no valid position. Every byte was written well, so this seek
    // alone must make the close fail.
    EXPECT_EQ(_llseek(f, -5, SEEK_FROM_START), HFILE_ERROR);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(Read("tollsave.003"), "the old game");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"tollsave.003"}));
}

TEST_F(FilesTest, ReplacingKeepsTheFilesPermissionsAndFollowsLinks) {
    Write("game", "old");
    // Mode 0640 differs from the usual 0644 of a new file, so a replacement that did not take over
    // the mode would be noticed.
    fs::permissions(dir / "game", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir / "game", dir / "link");
    EXPECT_EQ(Save("link", "new"), 0);
    // Replacing the name that was opened would turn the link into a plain file and leave "game"
    // with its old contents.
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(Read("game"), "new");
    EXPECT_EQ(fs::status(dir / "game").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FilesTest, AReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
    Write("locked", "keep");
    // Only the file is locked. The folder stays writable, so a rename over the file would still
    // work; the refusal has to come from the file's own mode.
    fs::permissions(dir / "locked", fs::perms::owner_read);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("locked", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(Read("locked"), "keep");
}

TEST_F(FilesTest, APipeIsWrittenInPlaceNeverReplaced) {
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    OFSTRUCT of;
    // Nobody reads the pipe: opening fails at once instead of waiting.
    EXPECT_EQ(OpenFile("pipe", &of, OF_CREATE), HFILE_ERROR);

    // The child sends what it read from the named pipe back through this second pipe.
    int reader[2];
    ASSERT_EQ(pipe(reader), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream in(dir / "pipe", std::ios::binary);
        std::string got((std::istreambuf_iterator<char>(in)), {});
        ssize_t ignored = write(reader[1], got.data(), got.size());
        (void)ignored;
        // Leaves without running the exit handlers copied from the test program.
        _exit(0);
    }
    // With this copy of the write end open, the read below would never see the end if the child
    // died silently.
    close(reader[1]);
    HFILE f = HFILE_ERROR;
    // Up to 2000 tries a millisecond apart, so a reader that never comes fails the test after a
    // few seconds.
    for (int tries = 0; tries < 2000 && f == HFILE_ERROR; ++tries) {
        f = OpenFile("pipe", &of, OF_CREATE);  // until the reader has opened its end
        if (f == HFILE_ERROR) usleep(1000);
    }
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "through", 7), 7u);
    // Closing gives the child its end of file; only then does it pass the bytes on.
    EXPECT_EQ(_lclose(f), 0);
    char got[16] = {};
    ssize_t n = read(reader[0], got, sizeof got);
    close(reader[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "through");
    struct stat st;
    ASSERT_EQ(lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"pipe"}));
}

TEST_F(FilesTest, GlobalBlocksLockAndCount) {
    // Counted from here, so blocks already held do not matter.
    int before = Live().globalBlocks;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 44864);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Live().globalBlocks, before + 1);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // The last of the 44864 bytes, so the full size must be usable; a fresh block is expected to
    // read zero there.
    EXPECT_EQ(bytes[44863], 0);
    bytes[44863] = 9;
    // FALSE here means the lock count has dropped to zero, not that the call failed.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(block))[44863], 9);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);  // unknown now: handed back
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(Live().globalBlocks, before);

    EXPECT_EQ(GetFreeSpace(0), 16u * 1024 * 1024);
    SetFreeMemory(279999);
    EXPECT_EQ(GetFreeSpace(0), 279999u);
}

}  // namespace
