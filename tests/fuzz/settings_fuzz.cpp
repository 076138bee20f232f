// Fuzzing the settings file: whatever bytes it holds, reading a key never crashes, and writing
// it keeps every other line byte for byte, reads back as written and leaves nothing beside it.
#include "platform/platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string folder;    // a folder of its own, so that anything left in it shows
std::string fileName;  // the settings file in it

struct Names {
    const char* section;
    const char* key;
};
// The game's own key, the same in other letter cases, and a plain pair.
const Names names[] = {{"tollva_f", "Variation"}, {"TOLLVA_F", "variation"}, {"a", "b"}};

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// The file's lines as the bytes between line feeds, a carriage return kept with its line;
// the piece after a last line feed is no line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 128 && y < 128 && std::tolower(x) == std::tolower(y))) return false;
    }
    return true;
}

// A line that sets `key`, whatever its value.
bool SetsKey(const std::string& line, const char* key) {
    std::string t = Trimmed(line);
    std::size_t eq = t.find('=');
    return !t.empty() && t[0] != ';' && t[0] != '[' && eq != std::string::npos &&
           SameLetters(Trimmed(t.substr(0, eq)), key);
}

std::string ReadFile() {
    std::string text;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    Require(file != nullptr, "the written file cannot be read");
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

int EntriesInFolder() {
    DIR* dir = opendir(folder.c_str());
    Require(dir != nullptr, "the folder went");
    int count = 0;
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++count;
    }
    closedir(dir);
    return count;
}

// The written file is the old one with the key's line changed, or with the key added (after
// a new section header, and a blank line before it, when the section was not there).
void CheckOtherLinesKept(const std::string& before, const std::string& after, const Names& n,
                         const std::string& value) {
    std::vector<std::string> old = Lines(before);
    std::vector<std::string> now = Lines(after);
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    std::vector<std::string> gone(old.begin() + static_cast<long>(head), old.end() - static_cast<long>(tail));
    std::vector<std::string> came(now.begin() + static_cast<long>(head), now.end() - static_cast<long>(tail));
    Require(gone.size() <= 1, "more than one old line changed");
    if (gone.empty() && came.empty()) return;  // the same value written over itself
    // The key keeps the spelling the file gave it, if it was there.
    const std::string keyLine = came.empty() ? "" : Trimmed(came.back());
    Require(SetsKey(keyLine, n.key) && keyLine.substr(keyLine.find('=')) == "=" + value,
            "the key's line is not the one written");
    if (gone.size() == 1) {
        Require(came.size() == 1 && SetsKey(gone[0], n.key), "a line that is not the key's changed");
        return;
    }
    if (came.size() == 1) return;  // added to its section
    Require(Trimmed(came[came.size() - 2]) == "[" + std::string(n.section) + "]", "an unknown line came");
    Require(came.size() == 2 || (came.size() == 3 && Trimmed(came[0]).empty()), "lines came that nobody wrote");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where there is /dev/shm: every write syncs the file.
    struct stat st;
    std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    folder = base + "/settings_fuzz." + std::to_string(getpid());
    Require(mkdir(folder.c_str(), 0700) == 0, "cannot make the folder");
    fileName = folder + "/deckery.ini";  // a name with a folder is taken as it is
    std::atexit([] {
        std::remove(fileName.c_str());
        rmdir(folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    Require(file != nullptr, "cannot write the settings file");
    Require(std::fwrite(data, 1, size, file) == size, "short write of the settings file");
    std::fclose(file);

    // The names and the value follow from the bytes, so that a finding replays.
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const Names& n = names[hash % 3];
    const std::string value = std::to_string(hash % 100000);

    GetPrivateProfileInt(n.section, n.key, 1, fileName.c_str());  // anything, but no crash
    Require(WritePrivateProfileString(n.section, n.key, value.c_str(), fileName.c_str()) == TRUE,
            "the write failed");
    const std::string after = ReadFile();
    CheckOtherLinesKept(before, after, n, value);
    Require(GetPrivateProfileInt(n.section, n.key, 100000, fileName.c_str()) == hash % 100000,
            "the value read back is not the one written");
    Require(EntriesInFolder() == 1, "something was left beside the settings file");
    return 0;
}
