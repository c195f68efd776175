// The byte forms of a device's addresses that the fleet code passes around
// (the words users type for them: see the command line's value_words.h).
#pragma once

#include <array>
#include <cstdint>

#include "mac_text.h"
#include "whole_number.h"

namespace kweave::fleet {

using MacBytes = core::MacBytes;
using Ipv4Bytes = std::array<uint8_t, 4>;

using core::parseWhole;

}  // namespace kweave::fleet
