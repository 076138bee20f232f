// Message boxes (modal over their owner) and the help viewer, which shows the help file
// found beside the program or in the installed data folder.
#include "platform/core.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#ifndef TOLLVANE_DATADIR
#define TOLLVANE_DATADIR "/usr/local/share/tollvane"
#endif

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool IsReadableFile(const std::string& path) { return IsRegularFile(path) && access(path.c_str(), R_OK) == 0; }

// Where the help viewer finds the file the program names: a name with a directory is taken
// as it is; a bare name is looked for beside the program, then among the installed data.
std::string FindHelpFile(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) {
        std::string path = ResolveCurrentDirectoryName(name);
        return IsReadableFile(path) ? path : "";
    }
    std::string beside = ProgramDirectory() + "/" + name;
    if (IsReadableFile(beside)) return beside;
    // Installed under another prefix than the one the build was configured with
    // (cmake --install --prefix ~/.local): the data folder lies beside the program's bin/.
    std::string underPrefix = ProgramDirectory() + "/../share/tollvane/" + name;
    if (IsReadableFile(underPrefix)) return underPrefix;
    std::string installed = std::string(TOLLVANE_DATADIR) + "/" + name;
    if (IsReadableFile(installed)) return installed;
    return "";
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (owner && !FindWindowRecord(owner)) owner = nullptr;
    FlushChanges();
    AddInputBlocker(owner, +1);
    int result = backend::RunMessageBox(owner, text ? text : "", caption ? caption : "Error", type);
    if (result == 0) result = IDOK;
    AddInputBlocker(owner, -1);
    return result;
}

BOOL WinHelp(HWND hwnd, const char* helpFile, UINT command, DWORD) {
    std::string file = helpFile ? helpFile : "";
    backend::HelpRequested(hwnd, file, command);
    if (command == HELP_QUIT) {
        backend::CloseHelp();
        return TRUE;
    }
    if (command != HELP_INDEX) return FALSE;
    std::string path = FindHelpFile(file);
    if (path.empty()) {
        // The viewer says so itself, as it would about any file it cannot open.
        std::string text = "Cannot open the help file " + file + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK);
        return FALSE;
    }
    return backend::ShowHelp(hwnd, path) ? TRUE : FALSE;
}
