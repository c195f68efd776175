/*
 * Works out the per-user data and config folders on Linux from the XDG variables, with fallbacks
 * under the home folder, and reports no shared folder. The home folder comes from HOME, then the
 * password entry, then /tmp.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "user_places.h"

namespace kweave::platform {
namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and falls through to the password entry.
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// A relative XDG folder is invalid and must be ignored.
const char* absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // Only a leading slash is checked: "data" is rejected, "/srv/data" is returned as it is.
    return value && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::string userDataFolder() {
    if (const char* xdg = absoluteVariable("XDG_DATA_HOME")) return xdg;
    return homeFolder() + "/.local/share";
}

std::string userConfigFolder() {
    if (const char* xdg = absoluteVariable("XDG_CONFIG_HOME")) return xdg;
    const char* home = std::getenv("HOME");
    // Unlike userDataFolder, this falls back to the current folder rather than the password entry
    // when HOME is unset.
    return std::string(home != nullptr ? home : ".") + "/.config";
}

std::optional<std::string> sharedFolder() { return std::nullopt; }

}  // namespace kweave::platform
