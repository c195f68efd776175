// Files over the POSIX calls (Linux).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file.h"
#include "posix_file_errors.h"

namespace kweave::platform {
namespace {

// The handle holds the file descriptor.
int fdOf(const File& file) { return static_cast<int>(file.handle()); }

OpenedFile opened(int fd) {
    // A negative fd gives an invalid File with the error lastFileError reports; otherwise the File
    // owns fd.
    if (fd < 0) return {File(), posix::lastFileError()};
    return {File(fd), {}};
}

FileInfo infoFrom(const struct stat& st) {
    FileInfo info;
    info.kind = S_ISREG(st.st_mode) ? FileKind::Regular : S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
    info.size = static_cast<std::uint64_t>(st.st_size);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    info.permissions = st.st_mode & 07777;
    // Any group or other bit counts, so 0640 gives true and 0600 false.
    info.othersMayAccess = (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    // Nanoseconds since the epoch, taken from st_mtim.
    info.modified = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    return info;
}

FileInfo missing() {
    FileInfo info;
    info.error = posix::lastFileError();
    return info;
}

}  // namespace

std::string FileError::text() const { return std::strerror(code); }

void File::close() {
    if (handle_ != kNoFile) ::close(static_cast<int>(handle_));
    handle_ = kNoFile;
}

OpenedFile openForReading(const std::string& path, LastLink links) {
    const int noFollow = links == LastLink::Refuse ? O_NOFOLLOW : 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    return opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow));
}

FileError checkWritable(const std::string& path) {
    // An open for writing without O_TRUNC or O_CREAT leaves the file as it is; the descriptor
    // closes as soon as the temporary File goes.
    return opened(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)).error;
}

OpenedFile createNewFile(const std::string& path, NewFileAccess access) {
    // Both modes are reduced by the umask, so OwnerOnly gives at most owner read-write.
    const mode_t mode = access == NewFileAccess::OwnerOnly ? 0600 : 0666;
    // O_EXCL with O_CREAT fails with EEXIST when anything is at the path, even a dangling link.
    return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
}

FileInfo fileInfo(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? infoFrom(st) : missing();
}

FileInfo fileInfo(const File& file) {
    struct stat st {};
    return ::fstat(fdOf(file), &st) == 0 ? infoFrom(st) : missing();
}

FileRead readSome(const File& file, void* buffer, std::size_t size) {
    for (;;) {
        // Retries only on EINTR; any count, including a short one, is returned as it is.
        const ssize_t n = ::read(fdOf(file), buffer, size);
        if (n >= 0) return {static_cast<std::size_t>(n), {}};
        if (errno != EINTR) return {0, posix::lastFileError()};
    }
}

FileError writeAll(const File& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fdOf(file), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return posix::lastFileError();
        }
        // A short write moves past the bytes taken, and the loop writes the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

FileError flushToDisk(const File& file) { return ::fsync(fdOf(file)) == 0 ? FileError{} : posix::lastFileError(); }

FileError setPermissions(const File& file, std::uint32_t permissions) {
    return ::fchmod(fdOf(file), static_cast<mode_t>(permissions)) == 0 ? FileError{} : posix::lastFileError();
}

bool lockExclusively(const File& file, LockWait wait) {
    // An flock lock belongs to the open file description, so it ends when the File closes its
    // descriptor.
    const int operation = wait == LockWait::Wait ? LOCK_EX : LOCK_EX | LOCK_NB;
    for (;;) {
        if (::flock(fdOf(file), operation) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace kweave::platform
