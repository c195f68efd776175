// GetLastError's numbers as the platform's file error kinds; for the Win32
// sources only.
#pragma once

#include <windows.h>

#include "file.h"

namespace kweave::platform::win32 {

// Maps a Win32 error code to a FileError. ERROR_SUCCESS gives a default FileError, and several
// codes collapse into one kind: sharing and lock violations count as AccessDenied. Any code not
// listed becomes Other, and every non-success result keeps the raw code as its number.
inline FileError fileErrorFrom(DWORD code) {
    const int number = static_cast<int>(code);
    switch (code) {
        case ERROR_SUCCESS: return {};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return {FileErrorKind::NotFound, number};
        case ERROR_DIRECTORY: return {FileErrorKind::NotAFolder, number};
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return {FileErrorKind::Exists, number};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return {FileErrorKind::AccessDenied, number};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return {FileErrorKind::NoSpace, number};
        default: return {FileErrorKind::Other, number};
    }
}

// Reads the thread's last error, so it must be called straight after the failing Win32 call,
// before any other call can overwrite it.
inline FileError lastFileError() { return fileErrorFrom(::GetLastError()); }

}  // namespace kweave::platform::win32
