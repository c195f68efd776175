#include "mode_file_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kweave::fleet {

namespace {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string dataHome() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    return homeDirectory() + "/.local/share";
}

}  // namespace

std::string modeFilePath() { return dataHome() + "/kweave/XMLTEST.XML"; }

}  // namespace kweave::fleet
