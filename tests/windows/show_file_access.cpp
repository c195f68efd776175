// show-file-access PATH: prints the file's owner and access list in SDDL
// and whether anyone but the owner (or SYSTEM and the administrators, who
// can take any file anyway) may read or write it.
//
// Exit: 0 owner only; 1 others may access it; 2 usage or unreadable.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>

#include "wide_args.h"

namespace {

bool isTrusted(PSID sid, PSID owner) {
    return ::EqualSid(sid, owner) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// Allow entries for anyone else; a missing list (a NULL DACL) lets everyone in.
bool othersAllowed(PACL acl, PSID owner) {
    if (acl == nullptr) return true;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(acl, i, &entry)) return true;
        const auto* header = static_cast<ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (!isTrusted(&allowed->SidStart, owner)) return true;
    }
    return false;
}

}  // namespace

int main() {
    const std::vector<std::wstring> args = kweave::wintest::wideArguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: show-file-access PATH\n");
        return 2;
    }
    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = ::GetNamedSecurityInfoW(args[1].c_str(), SE_FILE_OBJECT,
                                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                                 nullptr, &acl, nullptr, &descriptor);
    if (status != ERROR_SUCCESS) {
        std::printf("show-file-access: cannot read the access list of %s: error %lu\n",
                    kweave::wintest::narrow(args[1]).c_str(), status);
        return 2;
    }
    LPWSTR sddl = nullptr;
    ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &sddl, nullptr);
    const bool others = owner == nullptr || othersAllowed(acl, owner);
    std::printf("%s: %s\n", others ? "others may access" : "owner only",
                sddl != nullptr ? kweave::wintest::narrow(sddl).c_str() : "(no SDDL)");
    ::LocalFree(sddl);
    ::LocalFree(descriptor);
    return others ? 1 : 0;
}
