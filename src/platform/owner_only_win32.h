// Who may open a file, in Windows' terms: a security descriptor that lets
// only the current user in, and whether a file's list lets others in; for
// the Win32 sources only.
#pragma once

#include <windows.h>

#include <vector>

namespace kweave::platform::win32 {

// A descriptor whose list grants the current user all access and nobody
// else anything, not widened by the folder's inherited entries. Empty when
// the user cannot be told.
class OwnerOnlySecurity {
public:
    OwnerOnlySecurity();
    // For CreateFileW and CreateDirectoryW; nullptr when it could not be made.
    SECURITY_ATTRIBUTES* attributes() { return ready_ ? &attributes_ : nullptr; }

private:
    std::vector<unsigned char> user_;
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ready_ = false;
};

// Whether the file's access list lets anyone but the current user, the
// system and the administrators read or write it. A file without a list is
// open to everyone.
bool othersMayAccess(HANDLE file);

}  // namespace kweave::platform::win32
