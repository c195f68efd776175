// The values users type on the command line: IPv4 addresses, on/off and the
// device kind (MAC addresses: see the core's mac_text.h, whole numbers its
// whole_number.h).
#pragma once

#include <optional>
#include <string_view>

#include "value_text.h"

namespace kweave::cli {

// Dotted quad, four decimal octets.
std::optional<fleet::Ipv4Bytes> parseAddress(std::string_view text);

// "on"/"off" (also 1/0, true/false, yes/no).
std::optional<bool> parseOnOff(std::string_view text);

enum class Kind { Any, Tx, Rx };
// "tx" or "rx", either case.
std::optional<Kind> parseKind(std::string_view text);

}  // namespace kweave::cli
