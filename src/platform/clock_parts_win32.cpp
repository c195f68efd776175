/*
 * Fills a tm through gmtime_s and localtime_s, which write into the caller's own struct.
 */
#include "clock_parts.h"

namespace kweave::platform {

std::tm utcParts(std::time_t moment) {
    std::tm parts{};
    ::gmtime_s(&parts, &moment);
    return parts;
}

std::tm localParts(std::time_t moment) {
    std::tm parts{};
    ::localtime_s(&parts, &moment);
    return parts;
}

}  // namespace kweave::platform
