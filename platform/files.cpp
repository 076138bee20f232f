// Files: OpenFile with bare names against the current directory, and a save that never
// destroys what it replaces: OF_CREATE writes beside the target and _lclose moves it into
// place only when every write went through.
#include "platform/core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct OpenFileRecord {
    std::string target;
    std::string temporary;  // set when _lclose moves the file into place
    bool failed = false;    // a write failed or came up short
};

std::map<int, OpenFileRecord> openFiles;

// The classic error numbers that OFSTRUCT carries.
WORD ErrorCode(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    default: return 5;  // access denied, for everything else
    }
}

HFILE Fail(OFSTRUCT* info, int error) {
    if (info) info->nErrCode = ErrorCode(error);
    return HFILE_ERROR;
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens without waiting for the other end of a pipe, then works normally.
int OpenPlain(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    int current = fcntl(fd, F_GETFL);
    if (current >= 0) fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
    return fd;
}

// A new file beside `path` with the permissions the target has or would get.
int MakeTemporaryBeside(const std::string& path, const struct stat* existing, std::string* temporary) {
    std::string pattern = DirectoryOf(path) + "/." + BaseOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return -1;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (existing) {
        fchmod(fd, existing->st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    *temporary = name.data();
    return fd;
}

void SyncDirectoryOf(const std::string& path) {
    int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

// Moves a finished temporary file over its target; false (temporary removed) on failure.
bool Commit(int fd, const std::string& temporary, const std::string& target) {
    bool ok = fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Symbolic links are followed so that the file they name is the one replaced.
std::string RealTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string out = real;
            std::free(real);
            return out;
        }
    }
    return path;
}

HFILE CreateForWriting(const std::string& path, OFSTRUCT* info) {
    std::string target = RealTarget(path);
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written as it is; it cannot be replaced by a move.
        int fd = OpenPlain(target, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0) return Fail(info, errno);
        openFiles[fd] = OpenFileRecord{target, "", false};
        return fd;
    }
    if (exists && access(target.c_str(), W_OK) != 0) return Fail(info, errno);
    std::string temporary;
    int fd = MakeTemporaryBeside(target, exists ? &st : nullptr, &temporary);
    if (fd < 0) return Fail(info, errno);
    openFiles[fd] = OpenFileRecord{target, temporary, false};
    return fd;
}

OpenFileRecord* FindFile(HFILE file) {
    auto it = openFiles.find(file);
    return it == openFiles.end() ? nullptr : &it->second;
}

}  // namespace

std::string ResolveCurrentDirectoryName(const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    std::string dir = backend::CurrentDirectory();
    return dir.empty() ? name : dir + "/" + name;
}

bool ReplaceFileContents(const std::string& path, const std::string& contents) {
    std::string target = RealTarget(path);
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;
    std::string temporary;
    int fd = MakeTemporaryBeside(target, exists ? &st : nullptr, &temporary);
    if (fd < 0) return false;
    if (!WriteAll(fd, contents.data(), contents.size())) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    return Commit(fd, temporary, target);
}

HFILE OpenFile(const char* name, OFSTRUCT* info, UINT mode) {
    if (info) {
        std::memset(info, 0, sizeof *info);
        info->cBytes = sizeof *info;
        info->fFixedDisk = 1;
    }
    if (!name || !*name) return Fail(info, ENOENT);
    std::string path = ResolveCurrentDirectoryName(name);
    if (info) {
        std::strncpy(info->szPathName, path.c_str(), sizeof info->szPathName - 1);
    }
    if (mode & OF_CREATE) return CreateForWriting(path, info);

    int flags = O_RDONLY;
    if ((mode & 3) == OF_WRITE) flags = O_WRONLY;
    if ((mode & 3) == OF_READWRITE) flags = O_RDWR;
    int fd = OpenPlain(path, flags);
    if (fd < 0) return Fail(info, errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return Fail(info, EACCES);  // a directory is not a file to read
    }
    openFiles[fd] = OpenFileRecord{path, "", false};
    return fd;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    if (!FindFile(file) || (!buffer && count > 0)) return static_cast<UINT>(HFILE_ERROR);
    char* out = static_cast<char*>(buffer);
    UINT total = 0;
    while (total < count) {
        ssize_t n = read(file, out + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (total == 0) total = static_cast<UINT>(HFILE_ERROR);
            break;
        }
        if (n == 0) break;
        total += static_cast<UINT>(n);
    }
    return backend::ReadResult(buffer, count, total);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    OpenFileRecord* record = FindFile(file);
    if (!record || (!buffer && count > 0)) return static_cast<UINT>(HFILE_ERROR);
    UINT allowed = std::min(count, backend::WriteAllowance(count));
    const char* in = static_cast<const char*>(buffer);
    UINT total = 0;
    bool error = false;
    while (total < allowed) {
        ssize_t n = write(file, in + total, allowed - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = true;
            break;
        }
        total += static_cast<UINT>(n);
    }
    if (total < count) record->failed = true;
    if (error && total == 0) return static_cast<UINT>(HFILE_ERROR);
    return total;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    OpenFileRecord* record = FindFile(file);
    if (!record) return HFILE_ERROR;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    off_t at = whence < 0 ? -1 : lseek(file, offset, whence);
    if (at < 0 || at > LONG_MAX) {
        // Whatever is written next would land somewhere unknown: the file can't be trusted,
        // so a replacement is thrown away at _lclose like one whose write failed.
        record->failed = true;
        return HFILE_ERROR;
    }
    return static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) {
    auto it = openFiles.find(file);
    if (it == openFiles.end()) return HFILE_ERROR;
    OpenFileRecord record = it->second;
    openFiles.erase(it);
    if (record.temporary.empty()) {
        bool closed = close(file) == 0;
        return closed && !record.failed ? 0 : HFILE_ERROR;
    }
    if (record.failed) {
        // The old file stays exactly as it was.
        close(file);
        unlink(record.temporary.c_str());
        return HFILE_ERROR;
    }
    return Commit(file, record.temporary, record.target) ? 0 : HFILE_ERROR;
}

int LiveFileCount() {
    return static_cast<int>(openFiles.size());
}

