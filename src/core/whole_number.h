// Whole numbers as users type them on the command line.
#pragma once

#include <optional>
#include <string_view>

namespace kweave::core {

// Decimal digits only (no sign, no spaces), within [min, max].
std::optional<long> parseWhole(std::string_view text, long min, long max);

}  // namespace kweave::core
