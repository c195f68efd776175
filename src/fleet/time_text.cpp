#include "time_text.h"

#include <ctime>

namespace kweave::fleet {
namespace {

std::string timestamp(bool utc) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (utc) gmtime_r(&now, &parts);
    else localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

}  // namespace

std::string localTimestamp() { return timestamp(false); }

std::string utcTimestamp() { return timestamp(true); }

}  // namespace kweave::fleet
