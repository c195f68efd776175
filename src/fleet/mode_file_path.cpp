#include "mode_file_path.h"

#include "file_system.h"
#include "user_places.h"

namespace kweave::fleet {

namespace {

constexpr const char* kModeFileName = "XMLTEST.XML";

}  // namespace

std::string modeFilePath() {
    // Where the computer has a folder all users share, the mode file lives
    // there under its own name, so one the installers already keep is found.
    if (std::optional<std::string> shared = platform::sharedFolder()) return platform::joinPath(*shared, kModeFileName);
    return platform::joinPath(platform::joinPath(platform::userDataFolder(), "kweave"), kModeFileName);
}

}  // namespace kweave::fleet
