// The settings a device takes by its MAC alone, wherever they come from
// (set-by-mac, a mode being applied).
#pragma once

#include <cstdint>

#include "devicelink.h"

namespace kweave::cli {

// Where by-MAC commands go; the transport redirects it to the override's
// broadcast address in tests and the demo.
extern const uint8_t kBroadcastDestination[4];

enum class MacField { Name, Group, Id };

// Sends one setting to the device with this MAC: name (kDeviceNameSize
// bytes, NUL-padded) for Name, number for Group and Id. Both families send
// the same request for these; tx only picks which entry point runs. 0 when
// the device confirmed.
int sendByMac(bool tx, MacField field, const uint8_t name[kDeviceNameSize], int number, const uint8_t mac[6]);

}  // namespace kweave::cli
