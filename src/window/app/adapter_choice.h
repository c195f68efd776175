// Which local address the device link announces to the devices: the last
// IPv4 address of the first Ethernet adapter. Wi-Fi and every other kind are
// passed over; the walk stops at the first Ethernet adapter even when that
// one has no address, so the caller then falls back to the host name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "adapter_list.h"

namespace kweave::app {

struct AdapterChoice {
    bool chosen = false;
    std::array<uint8_t, 4> localIp{};

    // False means: start the transport from the host name instead.
    bool usable() const { return chosen && localIp != std::array<uint8_t, 4>{}; }
};

// Walks adapters (nullopt: the listing failed) and prints the walk's
// diagnostic lines.
AdapterChoice chooseAdapter(const std::optional<AdapterList>& adapters);

// Splits dotted text at '.' and converts each part like atoi into the next
// byte of ip, first part first; at most four bytes are written.
void parseDottedOctets(std::string_view text, std::array<uint8_t, 4>& ip);

}  // namespace kweave::app
