/*
 * Turns device-supplied name bytes into printable UTF-8. deviceText pads or cuts a field to the
 * fixed name size before decoding, and singleLine blanks control bytes.
 */
#include "device_name.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "name_field.h"

namespace kweave::fleet {

std::string singleLine(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so replacing only bytes
        // below 0x20 and 0x7F leaves those characters intact.
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return out;
}

std::string deviceText(std::string_view field) {
    uint8_t copy[kDeviceNameSize] = {};
    std::memcpy(copy, field.data(), std::min(field.size(), sizeof copy));
    return core::nameFieldText(copy);
}

std::string printableDeviceText(std::string_view field) { return singleLine(deviceText(field)); }

std::string deviceName(const DeviceEntry& device) { return core::nameFieldText(device.name); }

const char* kindLabel(const DeviceEntry& device) { return device.kind == DeviceKindTx ? "Tx" : "Rx"; }

}  // namespace kweave::fleet
