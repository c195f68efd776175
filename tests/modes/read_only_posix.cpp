/*
 * Makes a path unwritable on Linux and undoes it. A non-root user gets mode 0555 or 0444 from
 * chmod. For root, which writes through any mode, the filesystem immutable flag is set with ioctl.
 * Undoing clears that flag and restores owner-only mode 0700.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "read_only.h"

namespace kweave::test {
namespace {

// Reads the inode flags, changes only FS_IMMUTABLE_FL and writes them back; false if the open or
// either ioctl fails.
bool setImmutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool makePathReadOnly(const std::string& path) {
    if (::geteuid() != 0) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return ::chmod(path.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444) == 0;
    }
    // Root writes through any mode; the immutable flag stops it too.
    return setImmutable(path, true);
}

void undoReadOnly(const std::string& path) {
    setImmutable(path, false);
    ::chmod(path.c_str(), 0700);
}

}  // namespace kweave::test
