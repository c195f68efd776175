/*
 * Formats the current second as ISO 8601 text, in local time or in UTC.
 */
#include "time_text.h"

#include <ctime>

#include "clock_parts.h"

namespace kweave::fleet {
namespace {

std::string timestamp(bool utc) {
    const std::time_t now = std::time(nullptr);
    const std::tm parts = utc ? platform::utcParts(now) : platform::localParts(now);
    // 32 bytes hold the 20-character UTC form and its terminator with room to spare.
    char text[32];
    std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

}  // namespace

std::string localTimestamp() { return timestamp(false); }

std::string utcTimestamp() { return timestamp(true); }

}  // namespace kweave::fleet
