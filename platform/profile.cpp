// Settings files in the classic initialisation format, kept in the user's configuration
// directory. A write changes one key and leaves every other line as it was; copies of the
// program that write at once take turns on a lock of the file and replace it whole.
#include "platform/core.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

struct IniText {
    // Each line without its line feed, but with its carriage return if it had one: every line
    // keeps the line end it came with, however the file mixes them.
    std::vector<std::string> lines;
    bool crlf = false;  // the first line ended in CR LF: lines written anew do too
};

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool SectionHeader(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    if (name) *name = Trim(t.substr(1, close - 1));
    return true;
}

// A "key=value" line; comments (';') and other lines are not entries.
bool Entry(const std::string& line, std::string* key, std::string* value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    if (key) *key = Trim(t.substr(0, eq));
    if (value) *value = t.substr(eq + 1);
    return true;
}

IniText Parse(const std::string& contents) {
    IniText ini;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(start, end - start);
        if (ini.lines.empty()) ini.crlf = !line.empty() && line.back() == '\r';
        ini.lines.push_back(line);
        start = end + 1;
    }
    return ini;
}

// A line written anew, with the line end of the file's first line.
std::string NewLine(const IniText& ini, const std::string& text) {
    return ini.crlf ? text + "\r" : text;
}

std::string Join(const IniText& ini) {
    std::string out;
    for (const std::string& line : ini.lines) {
        out += line;
        out += '\n';
    }
    return out;
}

bool ReadWhole(const std::string& path, std::string* contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *contents = all.str();
    return true;
}

// The line index of a section's header, or -1.
long FindSection(const IniText& ini, const std::string& section) {
    std::string name;
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        if (SectionHeader(ini.lines[i], &name) && SameName(name, section)) return static_cast<long>(i);
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const IniText& ini, long header) {
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < ini.lines.size() && !SectionHeader(ini.lines[i], nullptr)) ++i;
    return i;
}

long FindKey(const IniText& ini, long header, const std::string& key, std::string* value) {
    std::string name;
    std::size_t end = SectionEnd(ini, header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        if (Entry(ini.lines[i], &name, value) && SameName(name, key)) return static_cast<long>(i);
    }
    return -1;
}

std::string ProfilePath(const std::string& file) {
    if (file.find('/') != std::string::npos) return ResolveCurrentDirectoryName(file);
    return ConfigDirectory() + "/" + file;
}

bool MakeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::size_t at = 1;
    while (at <= dir.size()) {
        std::size_t slash = dir.find('/', at);
        if (slash == std::string::npos) slash = dir.size();
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        at = slash + 1;
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads "  -12abc" as -12, the classic way; false when there are no digits at all.
bool ParseNumber(const std::string& text, UINT* out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    UINT value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10u + static_cast<UINT>(text[i] - '0');
        digits = true;
        ++i;
    }
    if (!digits) return false;
    *out = negative ? 0u - value : value;
    return true;
}

// Holds the lock on the settings file itself while it lives, so that nothing is left beside
// it. A write puts a new file in the old one's place, so a lock taken on the file that was
// there before is no lock any more: take it again until the locked file is the one in place.
class ProfileLock {
public:
    explicit ProfileLock(const std::string& path) {
        for (;;) {
            fd_ = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0) return;
            int locked = 0;
            while ((locked = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held;
            struct stat current;
            if (locked == 0 && fstat(fd_, &held) == 0 && stat(path.c_str(), &current) == 0 &&
                held.st_dev == current.st_dev && held.st_ino == current.st_ino)
                return;
            close(fd_);
            fd_ = -1;
            if (locked != 0) return;
        }
    }
    ~ProfileLock() {
        if (fd_ >= 0) close(fd_);  // closing lets go of the lock
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

std::string ConfigDirectory() {
    if (std::string dir = backend::ConfigDirectory(); !dir.empty()) return dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tollvane";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    return base + "/.config/tollvane";
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    UINT fallback = static_cast<UINT>(defaultValue);
    if (!section || !key || !file || !*file) return fallback;
    std::string contents;
    if (!ReadWhole(ProfilePath(file), &contents)) return fallback;
    IniText ini = Parse(contents);
    long header = FindSection(ini, section);
    if (header < 0) return fallback;
    std::string value;
    if (FindKey(ini, header, key, &value) < 0) return fallback;
    UINT number = 0;
    return ParseNumber(value, &number) ? number : fallback;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    if (!section || !file || !*file) return FALSE;
    // A line end in a name or value would write lines of its own into the file.
    for (const char* part : {section, key, value}) {
        if (part && std::strpbrk(part, "\r\n")) return FALSE;
    }
    if (key && (std::strchr(key, '=') || !*key)) return FALSE;
    if (!*section || std::strchr(section, ']')) return FALSE;
    bool bare = std::string(file).find('/') == std::string::npos;
    if (bare && !MakeDirectories(ConfigDirectory())) return FALSE;
    std::string path = ProfilePath(file);
    ProfileLock lock(path);
    if (!lock.Held()) return FALSE;

    std::string contents;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !ReadWhole(path, &contents)) return FALSE;
    }
    IniText ini = Parse(contents);
    long header = FindSection(ini, section);
    if (!key) {
        // No key: the whole section goes.
        if (header < 0) return TRUE;
        ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + static_cast<long>(SectionEnd(ini, header)));
    } else if (header >= 0) {
        long at = FindKey(ini, header, key, nullptr);
        if (!value) {
            if (at < 0) return TRUE;
            ini.lines.erase(ini.lines.begin() + at);
        } else if (at >= 0) {
            std::string& line = ini.lines[static_cast<std::size_t>(at)];
            std::string written;
            Entry(line, &written, nullptr);
            const bool cr = line.back() == '\r';  // an entry is never empty
            line = written + "=" + value + (cr ? "\r" : "");
        } else {
            // A new key goes after the section's last entry, before any blank lines.
            std::size_t end = SectionEnd(ini, header);
            while (end > static_cast<std::size_t>(header) + 1 && Trim(ini.lines[end - 1]).empty()) --end;
            ini.lines.insert(ini.lines.begin() + static_cast<long>(end), NewLine(ini, std::string(key) + "=" + value));
        }
    } else {
        if (!value) return TRUE;
        if (!ini.lines.empty() && !Trim(ini.lines.back()).empty()) ini.lines.push_back(NewLine(ini, ""));
        ini.lines.push_back(NewLine(ini, "[" + std::string(section) + "]"));
        ini.lines.push_back(NewLine(ini, std::string(key) + "=" + value));
    }
    return ReplaceFileContents(path, Join(ini)) ? TRUE : FALSE;
}
