// Parsing and printing of the values users type: MAC addresses, IPv4
// addresses, whole numbers, on/off and the device kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "whole_number.h"

namespace kweave::cli {

using MacBytes = std::array<uint8_t, 6>;
using Ipv4Bytes = std::array<uint8_t, 4>;

// Twelve hex digits, either plain or in six pairs joined by one ':' or '-'
// used throughout ("02:0a:bc:00:01:02", "02-0A-BC-00-01-02", "020ABC000102").
std::optional<MacBytes> parseMac(std::string_view text);
// Twelve upper-case hex digits, the form the scan prints.
std::string formatMac(const uint8_t mac[6]);

// Dotted quad, four decimal octets.
std::optional<Ipv4Bytes> parseAddress(std::string_view text);

using core::parseWhole;

// "on"/"off" (also 1/0, true/false, yes/no).
std::optional<bool> parseOnOff(std::string_view text);

enum class Kind { Any, Tx, Rx };
// "tx" or "rx", either case.
std::optional<Kind> parseKind(std::string_view text);

}  // namespace kweave::cli
