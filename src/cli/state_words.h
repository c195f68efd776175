// The words kweave prints for a device's reported states, the same as
// kweave get prints for link, video-lock, hdcp and dhcp.
#pragma once

#include <optional>
#include <string>

namespace kweave::cli {

inline const char* linkWord(int up) { return up != 0 ? "up" : "down"; }
inline const char* videoLockWord(int locked) { return locked != 0 ? "locked" : "unlocked"; }
inline const char* onOffWord(int on) { return on != 0 ? "on" : "off"; }

// The word, or nothing when the state was not read.
inline std::optional<std::string> stateWord(const std::optional<int>& state, const char* (*word)(int)) {
    if (!state) return std::nullopt;
    return std::string(word(*state));
}

}  // namespace kweave::cli
