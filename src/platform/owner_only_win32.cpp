/*
 * Builds the security pieces for owner-only files and judges an existing file's access list. Both
 * rest on the current user's SID, which currentUser copies out of the process token into a byte
 * vector, left empty on any failure. The OwnerOnlySecurity constructor lays an ACL with one allow
 * entry for that SID into its own buffer, points its descriptor at it and its attributes at the
 * descriptor, and marks itself ready only when every step worked. othersMayAccess reports any
 * allow entry with read or write rights held by someone else.
 */
#include <windows.h>
#include <aclapi.h>

#include "owner_only_win32.h"

namespace kweave::platform::win32 {
namespace {

// Rights that count as reading or writing; WRITE_DAC and WRITE_OWNER count because their holder
// can change the list to let itself in. An entry with none of these is ignored.
constexpr DWORD kReadOrWrite = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ | GENERIC_WRITE |
                               GENERIC_ALL | WRITE_DAC | WRITE_OWNER;

// The current user's SID, copied out of the process token.
std::vector<unsigned char> currentUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The first GetTokenInformation call only reports the size needed; if it gave 0, no SID is
    // copied and the result is empty.
    std::vector<unsigned char> buffer(size);
    std::vector<unsigned char> sid;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        const DWORD length = ::GetLengthSid(user);
        sid.resize(length);
        ::CopySid(length, sid.data(), user);
    }
    ::CloseHandle(token);
    return sid;
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) { return ::IsWellKnownSid(sid, type) != FALSE; }

}  // namespace

OwnerOnlySecurity::OwnerOnlySecurity() : user_(currentUser()) {
    if (user_.empty()) return;
    PSID user = user_.data();
    // Room for the ACL header and a single allow entry carrying the user's SID.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(user);
    acl_.resize(aclSize);
    PACL acl = reinterpret_cast<PACL>(acl_.data());
    if (!::InitializeAcl(acl, aclSize, ACL_REVISION)) return;
    if (!::AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user)) return;
    if (!::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION)) return;
    if (!::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE)) return;
    // Protected: the folder's inheritable entries are not added to it.
    ::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_.nLength = sizeof attributes_;
    // The attributes point at descriptor_, which points into acl_, so the object must stay where
    // it is while attributes() is in use.
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    ready_ = true;
}

bool othersMayAccess(HANDLE file) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return true;
    const std::vector<unsigned char> user = currentUser();
    // A null DACL grants everyone everything; with no user SID to compare against, no entry could
    // be told apart from others.
    bool others = acl == nullptr || user.empty();
    for (DWORD i = 0; !others && i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(acl, i, &entry)) continue;
        const auto* header = static_cast<ACE_HEADER*>(entry);
        // Deny entries and entries that only pass down to children let nobody into this file.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & kReadOrWrite) == 0) continue;
        PSID sid = &allowed->SidStart;
        // Entries for the user, the system, the administrators and creator-owner do not count as
        // others.
        if (::EqualSid(sid, const_cast<unsigned char*>(user.data())) || isWellKnown(sid, WinLocalSystemSid) ||
            isWellKnown(sid, WinBuiltinAdministratorsSid) || isWellKnown(sid, WinCreatorOwnerSid))
            continue;
        others = true;
    }
    ::LocalFree(descriptor);
    return others;
}

}  // namespace kweave::platform::win32
