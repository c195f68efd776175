// The folders the system sets aside for the user's data and settings, and
// for files every user of the computer shares. None of them need exist yet.
#pragma once

#include <optional>
#include <string>

namespace kweave::platform {

// Linux: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share. Windows: the roaming application data folder.
std::string userDataFolder();
// Linux: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
// Windows: the roaming application data folder (%APPDATA%).
std::string userConfigFolder();
// The folder all users of the computer share files in, where the system has
// one (Windows: the Public folder, C:\Users\Public); nothing on Linux.
std::optional<std::string> sharedFolder();

}  // namespace kweave::platform
