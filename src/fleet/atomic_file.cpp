#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "diagnostics.h"

namespace kweave::fleet {

namespace {

constexpr int kMaxBackups = 1000;

std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(const char* what, const std::string& path, int err, std::string& error) {
    error = std::string("XMLTEST not saved: ") + what + " " + path + ": " + std::strerror(err);
    return false;
}

// mkdir -p; new folders are private to the user, as data folders should be.
int makeFolders(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    std::string parent = parentOf(dir);
    if (parent != dir) {
        if (int err = makeFolders(parent)) return err;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// A save holds an exclusive lock on its temporary file until the rename, so a
// temporary file that can be locked belongs to a save that died.
void removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* entry = ::readdir(d)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        std::string stale = dir + "/" + entry->d_name;
        int fd = ::open(stale.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(stale.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

// A new, locked temporary file beside path; -1 with errno set on failure.
int createTemporary(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Replacing a file with rename needs only a writable folder; refuse when the
// file itself may not be written, as writing it in place would.
int checkWritable(const std::string& path, mode_t& mode, bool& exists) {
    struct stat st {};
    exists = ::stat(path.c_str(), &st) == 0;
    if (!exists) return 0;
    mode = st.st_mode & 07777;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

void syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder (EINVAL); the rename is done anyway.
    if (::fsync(fd) != 0 && errno != EINVAL)
        diagPrintf("XMLTEST saved, but syncing %s failed: %s\n", dir.c_str(), std::strerror(errno));
    ::close(fd);
}

int copyToNew(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return errno;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if ((err = writeAll(out, std::string_view(buffer, static_cast<size_t>(n))))) break;
    }
    if (!err && ::fsync(out) != 0) err = errno;
    ::close(out);
    ::close(in);
    if (err) ::unlink(to.c_str());
    return err;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                           std::string* backupPath) {
    if (backupPath) backupPath->clear();
    std::string dir = parentOf(path);
    if (int err = makeFolders(dir)) return fail("cannot create folder", dir, err, error);

    mode_t oldMode = 0;
    bool exists = false;
    if (int err = checkWritable(path, oldMode, exists)) return fail("cannot write", path, err, error);

    if (backupPath && exists && !keepBackupOf(path, *backupPath, error)) return false;

    removeStaleTemporaries(dir, baseOf(path) + ".tmp-");

    std::string tempPath;
    int fd = createTemporary(path, tempPath);
    if (fd < 0) return fail("cannot create", tempPath, errno, error);

    int err = writeAll(fd, bytes);
    if (!err && exists && ::fchmod(fd, oldMode) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (!err && ::rename(tempPath.c_str(), path.c_str()) != 0) err = errno;
    if (err) ::unlink(tempPath.c_str());
    ::close(fd);
    if (err) return fail("cannot write", path, err, error);

    syncFolder(dir);
    return true;
}

namespace {

// path.bak, then path.bak.1, path.bak.2, ...
std::string backupName(const std::string& path, int n) {
    std::string name = path + ".bak";
    if (n > 0) name += "." + std::to_string(n);
    return name;
}

}  // namespace

bool keepBackupOf(const std::string& path, std::string& backupPath, std::string& error) {
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::string candidate = backupName(path, n);
        // A hard link keeps the old bytes without reading them; a copy is the
        // fallback for file systems without links.
        int err = ::link(path.c_str(), candidate.c_str()) == 0 ? 0 : errno;
        if (err != 0 && err != EEXIST) err = copyToNew(path, candidate);
        if (err == EEXIST) continue;
        if (err != 0) return fail("cannot keep a backup of", path, err, error);
        backupPath = candidate;
        return true;
    }
    return fail("cannot keep a backup of", path, EEXIST, error);
}

std::string nextBackupPath(const std::string& path) {
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::string candidate = backupName(path, n);
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
    }
    return backupName(path, kMaxBackups);
}

}  // namespace kweave::fleet
