// The time now as log lines and records show it.
#pragma once

#include <string>

namespace kweave::fleet {

// Local time: 2024-05-01T12:00:01.
std::string localTimestamp();
// UTC: 2024-05-01T10:00:01Z.
std::string utcTimestamp();

}  // namespace kweave::fleet
