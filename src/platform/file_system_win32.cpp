// Folders and names over the wide Win32 calls.
#include <windows.h>

#include <chrono>
#include <thread>

#include "file_system.h"
#include "wide_text_win32.h"
#include "win32_file_errors.h"

namespace kweave::platform {
namespace {

FileError outcome(BOOL result) { return result ? FileError{} : win32::lastFileError(); }

// A virus scanner or an indexer may hold a file just written for a moment;
// a replace that meets one is tried again for about a second.
constexpr int kReplaceTries = 20;
constexpr auto kReplacePause = std::chrono::milliseconds(50);

bool heldByAnother(const FileError& error) {
    return error.code == ERROR_SHARING_VIOLATION || error.code == ERROR_LOCK_VIOLATION ||
           error.code == ERROR_ACCESS_DENIED;
}

FileError replaceOnce(const std::wstring& from, const std::wstring& to) {
    // ReplaceFileW keeps the replaced file's access list and attributes, and
    // works while others have it open with delete sharing. A target that is
    // not there (yet) is a plain move.
    if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) return {};
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return win32::fileErrorFrom(code);
    return outcome(::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

}  // namespace

FileError makeFolders(const std::string& dir) {
    const std::wstring wide = win32::widen(dir);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileError{} : win32::fileErrorFrom(ERROR_DIRECTORY);
    const std::string parent = parentFolder(dir);
    if (parent != dir) {
        if (FileError error = makeFolders(parent); error.failed()) return error;
    }
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return win32::lastFileError();
    return {};
}

std::vector<std::string> listFolder(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileW(win32::widen(joinPath(dir, "*")).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        names.push_back(win32::narrow(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

bool pathExists(const std::string& path) {
    if (::GetFileAttributesW(win32::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD code = ::GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
}

FileError removeFile(const std::string& path) { return outcome(::DeleteFileW(win32::widen(path).c_str())); }

FileError hardLink(const std::string& from, const std::string& to) {
    return outcome(::CreateHardLinkW(win32::widen(to).c_str(), win32::widen(from).c_str(), nullptr));
}

FileError replaceFile(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = win32::widen(from);
    const std::wstring wideTo = win32::widen(to);
    FileError error;
    for (int attempt = 0; attempt < kReplaceTries; ++attempt) {
        error = replaceOnce(wideFrom, wideTo);
        if (!error.failed() || !heldByAnother(error)) return error;
        std::this_thread::sleep_for(kReplacePause);
    }
    return error;
}

// NTFS logs its names itself, and the move asked for write-through.
FileError flushFolder(const std::string&) { return {}; }

}  // namespace kweave::platform
