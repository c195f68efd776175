// Parsing of the values users type: IPv4 addresses, whole numbers, on/off
// and the device kind (MAC addresses: see the core's mac_text.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli_names.h"  // until the mode store's files leave kweave::cli
#include "mac_text.h"
#include "whole_number.h"

namespace kweave::fleet {

using MacBytes = core::MacBytes;
using Ipv4Bytes = std::array<uint8_t, 4>;

// Dotted quad, four decimal octets.
std::optional<Ipv4Bytes> parseAddress(std::string_view text);

using core::parseWhole;

// "on"/"off" (also 1/0, true/false, yes/no).
std::optional<bool> parseOnOff(std::string_view text);

enum class Kind { Any, Tx, Rx };
// "tx" or "rx", either case.
std::optional<Kind> parseKind(std::string_view text);

}  // namespace kweave::fleet
