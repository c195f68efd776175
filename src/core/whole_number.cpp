/*
 * Parses unsigned decimal text and accepts it only within a range.
 */
#include "whole_number.h"

namespace kweave::core {

std::optional<long> parseWhole(std::string_view text, long min, long max) {
    // Empty text and text longer than ten characters are refused before any digit is read; leading
    // zeros are accepted, so "0042" gives 42.
    if (text.empty() || text.size() > 10) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace kweave::core
