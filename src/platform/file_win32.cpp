// Files over the wide Win32 calls: names go to Windows as UTF-16, bytes are
// read and written as they are (ReadFile and WriteFile have no text mode).
#include <windows.h>

#include <string>

#include "file.h"
#include "owner_only_win32.h"
#include "wide_text_win32.h"
#include "win32_file_errors.h"

namespace kweave::platform {
namespace {

HANDLE handleOf(const File& file) { return reinterpret_cast<HANDLE>(file.handle()); }

// Every sharing, so that no file this program has open stops another process
// from reading, writing, replacing or deleting it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OpenedFile opened(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return {File(), win32::lastFileError()};
    return {File(reinterpret_cast<FileHandle>(handle)), {}};
}

OpenedFile openExisting(const std::string& path, DWORD access, DWORD flags) {
    return opened(::CreateFileW(win32::widen(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

}  // namespace

std::string FileError::text() const {
    if (code == 0) return failed() ? "failed" : "no error";
    char* message = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&message), 0, nullptr);
    std::string text = length > 0 ? std::string(message, length) : "error " + std::to_string(code);
    ::LocalFree(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return text;
}

void File::close() {
    if (handle_ != kNoFile) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNoFile;
}

OpenedFile openForReading(const std::string& path, LastLink links) {
    return openExisting(path, GENERIC_READ, links == LastLink::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
}

FileError checkWritable(const std::string& path) {
    const FileError error = openExisting(path, GENERIC_WRITE, 0).error;
    return error.code == ERROR_SHARING_VIOLATION || error.code == ERROR_LOCK_VIOLATION ? FileError{} : error;
}

OpenedFile createNewFile(const std::string& path, NewFileAccess access) {
    win32::OwnerOnlySecurity ownerOnly;
    SECURITY_ATTRIBUTES* security = access == NewFileAccess::OwnerOnly ? ownerOnly.attributes() : nullptr;
    if (access == NewFileAccess::OwnerOnly && security == nullptr)
        return {File(), {FileErrorKind::AccessDenied, ERROR_ACCESS_DENIED}};
    // Shared for deleting, so that this file can be renamed over another
    // while still open, and a stale one removed by a later run.
    return opened(::CreateFileW(win32::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
}

FileInfo fileInfo(const std::string& path) {
    // Opened without any access, so that even a file others hold locked can
    // be looked at; a folder needs the backup flag to be opened at all.
    OpenedFile file = openExisting(path, 0, FILE_FLAG_BACKUP_SEMANTICS);
    if (file.error.failed()) {
        FileInfo info;
        info.error = file.error;
        return info;
    }
    return fileInfo(file.file);
}

FileInfo fileInfo(const File& file) {
    FileInfo info;
    BY_HANDLE_FILE_INFORMATION data{};
    if (!::GetFileInformationByHandle(handleOf(file), &data)) {
        info.error = win32::lastFileError();
        return info;
    }
    const DWORD type = ::GetFileType(handleOf(file));
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) info.kind = FileKind::Folder;
    else info.kind = type == FILE_TYPE_DISK ? FileKind::Regular : FileKind::Other;
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.othersMayAccess = win32::othersMayAccess(handleOf(file));
    info.modified = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                    data.ftLastWriteTime.dwLowDateTime;
    return info;
}

FileRead readSome(const File& file, void* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::ReadFile(handleOf(file), buffer, want, &got, nullptr)) {
        const DWORD code = ::GetLastError();
        // A pipe whose writer went is the end of its bytes.
        if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return {0, {}};
        return {0, win32::fileErrorFrom(code)};
    }
    return {got, {}};
}

FileError writeAll(const File& file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        if (!::WriteFile(handleOf(file), bytes.data(), want, &wrote, nullptr)) return win32::lastFileError();
        bytes.remove_prefix(wrote);
    }
    return {};
}

FileError flushToDisk(const File& file) {
    return ::FlushFileBuffers(handleOf(file)) ? FileError{} : win32::lastFileError();
}

FileError setPermissions(const File&, std::uint32_t) { return {}; }

bool lockExclusively(const File& file, LockWait wait) {
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK;
    if (wait == LockWait::DontWait) flags |= LOCKFILE_FAIL_IMMEDIATELY;
    OVERLAPPED whole{};
    return ::LockFileEx(handleOf(file), flags, 0, MAXDWORD, MAXDWORD, &whole) != FALSE;
}

}  // namespace kweave::platform
