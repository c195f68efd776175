// Files as the link, the fleet and the service read and write them, the same
// on every system: bytes are read and written as they are (never text mode),
// names are UTF-8 (UTF-16 to Windows), and errors are values, not errno or
// GetLastError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kweave::platform {

enum class FileErrorKind {
    None,
    NotFound,      // the file, or a folder on its way, is not there
    NotAFolder,    // a file stands where the path needs a folder
    Exists,        // a file that must be new is there already
    AccessDenied,  // no permission, read-only, or held by another process
    NoSpace,       // the disk or the quota is full
    Other,
};

struct FileError {
    FileErrorKind kind = FileErrorKind::None;
    int code = 0;  // the system's own number, for messages that print it

    bool failed() const { return kind != FileErrorKind::None; }
    // The system's description of code ("No such file or directory").
    std::string text() const;
};

enum class FileKind { Missing, Regular, Folder, Other };

struct FileInfo {
    FileKind kind = FileKind::Missing;
    std::uint64_t size = 0;
    std::uint32_t permissions = 0;  // POSIX mode bits; 0 where the system has none
    // Users other than the owner may read or write it. Known for a file
    // opened to read; true when it cannot be told.
    bool othersMayAccess = false;
    // When the content last changed, in the system's own ticks: only for
    // telling whether a file changed, not for showing.
    std::uint64_t modified = 0;
    FileError error;  // why kind is Missing
};

using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// An open file; closes its handle when it goes; moves, never copies.
class File {
public:
    File() = default;
    explicit File(FileHandle handle) : handle_(handle) {}
    ~File() { close(); }
    File(File&& other) noexcept : handle_(std::exchange(other.handle_, kNoFile)) {}
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, kNoFile);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    FileHandle handle() const { return handle_; }
    bool valid() const { return handle_ != kNoFile; }
    void close();

private:
    FileHandle handle_ = kNoFile;
};

struct OpenedFile {
    File file;
    FileError error;
};

enum class LastLink { Follow, Refuse };
// Opens an existing file to read. Never blocks on a pipe without a writer,
// and lets other processes read, write, replace and delete the file while it
// is open (a save elsewhere must not fail because this one reads). With
// LastLink::Refuse, a path that is itself a link fails to open.
OpenedFile openForReading(const std::string& path, LastLink links = LastLink::Follow);
// Whether an existing file may be written, found without changing it. A
// file another process holds open is no reason to refuse: that is no
// question of permission, and a replace does not write into it.
FileError checkWritable(const std::string& path);

enum class NewFileAccess {
    Usual,      // as the user's other new files
    OwnerOnly,  // nobody but the owner may read or write it
};
// Creates a file to write that must not exist yet (Exists when it does).
// Not inherited by child processes.
OpenedFile createNewFile(const std::string& path, NewFileAccess access);

// What is at path, following links.
FileInfo fileInfo(const std::string& path);
FileInfo fileInfo(const File& file);

struct FileRead {
    std::size_t bytes = 0;  // 0 at the end of the file
    FileError error;
};
FileRead readSome(const File& file, void* buffer, std::size_t size);
FileError writeAll(const File& file, std::string_view bytes);
// Returns once the bytes written are on the disk.
FileError flushToDisk(const File& file);
// Sets the POSIX mode bits of fileInfo().permissions; nothing where the
// system has none.
FileError setPermissions(const File& file, std::uint32_t permissions);

enum class LockWait { Wait, DontWait };
// An exclusive lock on the whole file, held until the file is closed. With
// DontWait, false at once when another holds it.
bool lockExclusively(const File& file, LockWait wait);

// The whole file into bytes (appended).
FileError readWholeFile(const std::string& path, std::string& bytes);

}  // namespace kweave::platform
