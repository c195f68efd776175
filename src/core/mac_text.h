// MAC addresses as text: the one form every list, scan line and mode file
// shows, and the two ways text becomes a MAC again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kweave::core {

using MacBytes = std::array<uint8_t, 6>;

// Twelve upper-case hex digits, no separators ("020ABC000102"). Rows are
// matched to devices by comparing this text, so every front end must use it.
std::string macText(const uint8_t mac[6]);

// A MAC typed by a person: twelve hex digits, plain or in six pairs joined
// by one ':' or '-' used throughout ("02:0a:bc:00:01:02"); anything else is
// refused.
std::optional<MacBytes> parseMac(std::string_view text);

// The forgiving reading of a MAC field the window filled itself (the
// setup pages' MAC edit): byte i from characters 2i and 2i+1, a missing or
// non-hex character counting as 0. Never fails.
MacBytes macFromHexDigits(std::string_view text);

}  // namespace kweave::core
