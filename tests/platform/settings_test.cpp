// Settings files: the classic reading of numbers, names without regard to case, every other
// line kept on a write, and two copies of the program writing at once losing nothing.
#include "tests/platform/layer_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace testing_platform;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        dir = fs::temp_directory_path() / ("tollvane-settings-" + std::to_string(getpid()));
        fs::remove_all(dir);
        SetConfigDirectory((dir / "tollvane").string());  // made by the first write
    }
    void TearDown() override {
        LayerTest::TearDown();
        fs::remove_all(dir);
    }
    fs::path File() { return dir / "tollvane" / "deckery.ini"; }
    std::string Read() {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& text) {
        fs::create_directories(dir / "tollvane");
        std::ofstream(File(), std::ios::binary) << text;
    }
    UINT Variation() { return GetPrivateProfileInt("tollva_f", "Variation", 1, "deckery.ini"); }
    fs::path dir;
};

TEST_F(SettingsTest, NumbersAreReadTheClassicWay) {
    struct Case {
        const char* value;
        UINT read;
    };
    const Case cases[] = {
        {"5", 5},     {"  12", 12},  {"7abc", 7},  {"+3", 3},   {"-2", static_cast<UINT>(-2)},
        {"abc", 1},   {"", 1},       {"  ", 1},    {"-", 1},    {"09", 9},
        {"4294967299", 3},  // wraps as a 32-bit count would
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Write(std::string("[tollva_f]\nVariation=") + c.value + "\n");
        EXPECT_EQ(Variation(), c.read);
    }
}

TEST_F(SettingsTest, MissingFileSectionOrKeyGiveTheDefault) {
    EXPECT_EQ(Variation(), 1u);
    EXPECT_FALSE(fs::exists(File()));  // reading creates nothing
    Write("[other]\nVariation=4\n");
    EXPECT_EQ(Variation(), 1u);
    Write("[tollva_f]\nScore=4\n");
    EXPECT_EQ(Variation(), 1u);
    Write("[TOLLVA_F]\n  variation = 6 \n");  // names without regard to case, spaces around
    EXPECT_EQ(Variation(), 6u);
    Write("[tollva_f]\n;Variation=3\nVariation=2\n");  // a comment is not an entry
    EXPECT_EQ(Variation(), 2u);
}

TEST_F(SettingsTest, AWriteChangesOneKeyAndKeepsEverythingElse) {
    Write("; kept comment\n[first]\nalpha=1\n\n[tollva_f]\nother=x\nVARIATION=3\nlast=y\n\n[third]\nz=9\n");
    EXPECT_TRUE(WritePrivateProfileString("tollva_f", "Variation", "5", "deckery.ini"));
    EXPECT_EQ(Read(),
              "; kept comment\n[first]\nalpha=1\n\n[tollva_f]\nother=x\nVARIATION=5\nlast=y\n\n[third]\nz=9\n");
    EXPECT_EQ(Variation(), 5u);
    // A new key goes at the end of its section, before the blank line.
    EXPECT_TRUE(WritePrivateProfileString("first", "beta", "2", "deckery.ini"));
    EXPECT_EQ(Read(),
              "; kept comment\n[first]\nalpha=1\nbeta=2\n\n[tollva_f]\nother=x\nVARIATION=5\nlast=y\n\n[third]\nz=9\n");
    // Line ends of the file's own kind stay.
    Write("[a]\r\nx=1\r\n");
    EXPECT_TRUE(WritePrivateProfileString("a", "x", "2", "deckery.ini"));
    EXPECT_EQ(Read(), "[a]\r\nx=2\r\n");
    // A file that mixes them keeps each line's own; new lines take the first line's.
    Write("[a]\r\nx=1\ny=2\r\nz=3\n[b]\nk=v");
    EXPECT_TRUE(WritePrivateProfileString("a", "y", "5", "deckery.ini"));
    EXPECT_EQ(Read(), "[a]\r\nx=1\ny=5\r\nz=3\n[b]\nk=v\n");
    EXPECT_TRUE(WritePrivateProfileString("b", "w", "1", "deckery.ini"));
    EXPECT_TRUE(WritePrivateProfileString("c", "q", "0", "deckery.ini"));
    EXPECT_EQ(Read(), "[a]\r\nx=1\ny=5\r\nz=3\n[b]\nk=v\nw=1\r\n\r\n[c]\r\nq=0\r\n");
}

TEST_F(SettingsTest, TheFirstWriteMakesTheFolderAndTheFile) {
    EXPECT_TRUE(WritePrivateProfileString("tollva_f", "Variation", "2", "deckery.ini"));
    EXPECT_EQ(Read(), "[tollva_f]\nVariation=2\n");
    EXPECT_TRUE(WritePrivateProfileString("more", "k", "v", "deckery.ini"));
    EXPECT_EQ(Read(), "[tollva_f]\nVariation=2\n\n[more]\nk=v\n");
    // Nothing but the file lies in the folder: no lock, no temporary file.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "tollvane")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"deckery.ini"}));
}

TEST_F(SettingsTest, BadArgumentsAndUnwritablePlacesFail) {
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", "deckery.ini"));
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", ""));
    EXPECT_EQ(GetPrivateProfileInt(nullptr, "k", 9, "deckery.ini"), 9u);
    // Nothing may smuggle lines of its own into the file.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "1\n[evil]\nx=2", "deckery.ini"));
    EXPECT_FALSE(WritePrivateProfileString("s", "k=j", "1", "deckery.ini"));
    EXPECT_FALSE(WritePrivateProfileString("s]x", "k", "1", "deckery.ini"));
    EXPECT_FALSE(fs::exists(File()));
    fs::create_directories(dir / "tollvane" / "deckery.ini");  // a folder in the file's place
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "deckery.ini"));
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(SettingsTest, TwoCopiesWritingAtOnceLoseNothing) {
    constexpr int WRITES = 60;
    Write("[keep]\nthis=1\n");
    pid_t children[2];
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            bool ok = true;
            for (int i = 0; i < WRITES; ++i) {
                std::string key = "copy" + std::to_string(copy) + "_" + std::to_string(i);
                ok = WritePrivateProfileString("tollva_f", key.c_str(), "1", "deckery.ini") && ok;
            }
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int copy = 0; copy < 2; ++copy) {
        for (int i = 0; i < WRITES; ++i) {
            std::string key = "copy" + std::to_string(copy) + "_" + std::to_string(i);
            EXPECT_EQ(GetPrivateProfileInt("tollva_f", key.c_str(), 0, "deckery.ini"), 1u) << key;
        }
    }
    EXPECT_EQ(GetPrivateProfileInt("keep", "this", 0, "deckery.ini"), 1u);
    // The copies took turns on the file itself: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "tollvane"), fs::directory_iterator()), 1);
}

}  // namespace
