// errno as the platform's file error kinds; for the POSIX sources only.
#pragma once

#include <cerrno>

#include "file.h"

namespace kweave::platform::posix {

// Maps an errno to a FileErrorKind and keeps the number for messages; 0 means no error, and any
// value not listed becomes Other.
inline FileError fileErrorFrom(int code) {
    switch (code) {
        case 0: return {};
        case ENOENT: return {FileErrorKind::NotFound, code};
        case ENOTDIR: return {FileErrorKind::NotAFolder, code};
        case EEXIST: return {FileErrorKind::Exists, code};
        // Permission failures, a read-only file system and a busy executable all read as
        // AccessDenied.
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY: return {FileErrorKind::AccessDenied, code};
        case ENOSPC:
        case EDQUOT: return {FileErrorKind::NoSpace, code};
        default: return {FileErrorKind::Other, code};
    }
}

// Must be called right after the failing call, before anything else can change errno.
inline FileError lastFileError() { return fileErrorFrom(errno); }

}  // namespace kweave::platform::posix
