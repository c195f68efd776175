/*
 * Finds the user and shared folders through the known-folder API, with the APPDATA and PUBLIC
 * variables as fallbacks. Data and config both resolve to the one roaming folder.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "user_places.h"
#include "wide_text_win32.h"

namespace kweave::platform {
namespace {

std::optional<std::string> knownFolder(REFKNOWNFOLDERID id) {
    PWSTR wide = nullptr;
    std::optional<std::string> folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide))) folder = win32::narrow(wide);
    ::CoTaskMemFree(wide);
    return folder;
}

std::string appData() {
    if (std::optional<std::string> folder = knownFolder(FOLDERID_RoamingAppData)) return *folder;
    const wchar_t* variable = ::_wgetenv(L"APPDATA");
    // With neither the known folder nor the variable, the current folder is used.
    return variable != nullptr ? win32::narrow(variable) : ".";
}

}  // namespace

std::string userDataFolder() { return appData(); }

std::string userConfigFolder() { return appData(); }

std::optional<std::string> sharedFolder() {
    if (std::optional<std::string> folder = knownFolder(FOLDERID_Public)) return folder;
    const wchar_t* variable = ::_wgetenv(L"PUBLIC");
    if (variable != nullptr) return win32::narrow(variable);
    return std::nullopt;
}

}  // namespace kweave::platform
