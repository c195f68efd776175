// Folders and names over the POSIX calls (Linux).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_system.h"
#include "posix_file_errors.h"

namespace kweave::platform {
namespace {

// 0 is success; anything else turns errno into the error through lastFileError.
FileError outcome(int result) { return result == 0 ? FileError{} : posix::lastFileError(); }

}  // namespace

FileError makeFolders(const std::string& dir) {
    struct stat st {};
    // An existing folder is success; an existing non-folder gives ENOTDIR.
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? FileError{} : posix::fileErrorFrom(ENOTDIR);
    // Only a missing path goes on to creation; other stat failures, such as EACCES, are returned.
    if (errno != ENOENT) return posix::lastFileError();
    const std::string parent = parentFolder(dir);
    // Parents are made first; the recursion ends where a path is its own parent: "/" gives "/",
    // and "." gives ".".
    if (parent != dir) {
        if (FileError error = makeFolders(parent); error.failed()) return error;
    }
    // EEXIST counts as success, so a folder made meanwhile by another process is no failure; the
    // umask may still reduce 0700.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return posix::lastFileError();
    return {};
}

std::vector<std::string> listFolder(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (!d) return names;
    while (const dirent* entry = ::readdir(d)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(d);
    return names;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    // Also true when lstat fails for any reason other than ENOENT, such as a denied search
    // permission on the way.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

FileError removeFile(const std::string& path) { return outcome(::unlink(path.c_str())); }

FileError hardLink(const std::string& from, const std::string& to) { return outcome(::link(from.c_str(), to.c_str())); }

FileError replaceFile(const std::string& from, const std::string& to) {
    // rename swaps the name in one step, but only within one file system; across file systems it
    // fails with EXDEV.
    return outcome(::rename(from.c_str(), to.c_str()));
}

FileError flushFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return posix::lastFileError();
    // Some file systems cannot sync a folder; the names are then as durable
    // as they get.
    FileError error = ::fsync(fd) == 0 || errno == EINVAL ? FileError{} : posix::lastFileError();
    ::close(fd);
    return error;
}

}  // namespace kweave::platform
