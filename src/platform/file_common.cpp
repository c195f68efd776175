// The file calls built on the system ones, the same on every system.
#include "file.h"
#include "file_system.h"

namespace kweave::platform {
namespace {

#ifdef _WIN32
// Windows reads both slashes as separators but joins with a backslash.
constexpr const char* kSeparators = "\\/";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr char kSeparator = '/';
#endif

// Where the name's root ends: after "/" on POSIX, after "C:\" or "C:" on
// Windows.
std::size_t rootLength(const std::string& path) {
#ifdef _WIN32
    // Drive prefixes: "C:\x" has a root of 3 and "C:x" a root of 2.
    if (path.size() >= 2 && path[1] == ':') {
        return path.size() >= 3 && (path[2] == '\\' || path[2] == '/') ? 3 : 2;
    }
#endif
    return !path.empty() && std::string_view(kSeparators).find(path[0]) != std::string_view::npos ? 1 : 0;
}

}  // namespace

// With no separator, or only one inside the root, the result is the root itself or ".": "/etc"
// gives "/", "C:\x" gives "C:\", "a" gives ".". Otherwise everything before the last separator, so
// "a/b/" gives "a/b".
std::string parentFolder(const std::string& path) {
    const std::size_t root = rootLength(path);
    const std::size_t last = path.find_last_of(kSeparators);
    if (last == std::string::npos || last < root) return root > 0 ? path.substr(0, root) : ".";
    return path.substr(0, last);
}

// Everything after the last separator, so "a/b/" gives an empty name; with no separator a drive
// prefix is cut off, so "C:x" gives "x".
std::string fileNameOf(const std::string& path) {
    const std::size_t last = path.find_last_of(kSeparators);
    const std::size_t root = rootLength(path);
    if (last == std::string::npos) return root > 0 ? path.substr(root) : path;
    return path.substr(last + 1);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // No separator is added when dir already ends in one.
    if (std::string_view(kSeparators).find(dir.back()) != std::string_view::npos) return dir + name;
    return dir + kSeparator + name;
}

// Appends 64 KiB chunks until a read returns zero bytes; after an error, the bytes appended so far
// stay in bytes.
FileError readWholeFile(const std::string& path, std::string& bytes) {
    OpenedFile opened = openForReading(path);
    if (opened.error.failed()) return opened.error;
    char buffer[65536];
    for (;;) {
        const FileRead read = readSome(opened.file, buffer, sizeof buffer);
        if (read.error.failed()) return read.error;
        if (read.bytes == 0) return {};
        bytes.append(buffer, read.bytes);
    }
}

}  // namespace kweave::platform
