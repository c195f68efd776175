// The values a device takes by its MAC alone, wherever they come from
// (the lists' Update, set-by-mac, a mode being applied).
#pragma once

#include <cstdint>

#include "devicelink.h"
#include "mac_field.h"

namespace kweave::core {

// Sends one value to the device with this MAC, to the broadcast address
// (the transport redirects it to the override's address in tests and the
// demo): name (kDeviceNameSize bytes, NUL-padded) for Name, number for Group
// and Id. Both families send the same request for these; tx only picks
// which entry point runs. 0 when the device confirmed.
int sendByMac(bool tx, MacField field, const uint8_t name[kDeviceNameSize], int number, const uint8_t mac[6]);

}  // namespace kweave::core
