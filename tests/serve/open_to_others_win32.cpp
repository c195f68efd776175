/*
 * Grants Everyone read access to a file by merging one allow entry into the file's current DACL
 * and writing the result back. It returns false if reading the DACL, building the SID or ACL, or
 * setting the new DACL fails.
 */
#include <windows.h>

#include <aclapi.h>

#include <string>

#include "open_to_others.h"

namespace kweave::test {

bool makeReadableByEveryone(const std::string& path) {
    // Adds an entry that lets Everyone read, beside the ones the file has.
    const std::wstring wide(path.begin(), path.end());  // the test's paths are ASCII
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &current,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    // One sub-authority, SECURITY_WORLD_RID under the world authority, builds the well-known
    // Everyone SID.
    bool ok = ::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    PACL widened = nullptr;
    if (ok) {
        EXPLICIT_ACCESSW access{};
        access.grfAccessPermissions = GENERIC_READ;
        access.grfAccessMode = GRANT_ACCESS;
        access.grfInheritance = NO_INHERITANCE;
        access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        access.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
        // SetEntriesInAclW builds a new list from a copy of current plus this entry. If that
        // fails, the && stops before anything is written to the file.
        ok = ::SetEntriesInAclW(1, &access, current, &widened) == ERROR_SUCCESS &&
             ::SetNamedSecurityInfoW(const_cast<wchar_t*>(wide.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, widened, nullptr) == ERROR_SUCCESS;
    }
    // current points inside descriptor, so descriptor is freed last, after widened has been built
    // and applied.
    if (widened != nullptr) ::LocalFree(widened);
    if (everyone != nullptr) ::FreeSid(everyone);
    ::LocalFree(descriptor);
    return ok;
}

}  // namespace kweave::test
