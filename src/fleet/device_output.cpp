/*
 * Renders scanned devices as tab-separated lines or a JSON array. formatDeviceLine and
 * formatDeviceObject each build one device, and the list functions loop over them. The
 * adapter-aware overloads add the adapter that found each device as a last column or a last field.
 */
#include "device_output.h"

#include <cstdio>

#include "device_name.h"
#include "json_text.h"
#include "mac_text.h"
#include "name_field.h"
#include "network_settings.h"
#include "value_text.h"

namespace kweave::cli {
namespace {

const char* kindText(const DeviceEntry& device) { return device.kind == DeviceKindTx ? "Tx" : "Rx"; }

}  // namespace

std::string formatDeviceObject(const DeviceEntry& device, const std::string* adapter) {
    std::string out = "{\"kind\":\"";
    out += kindText(device);
    out += "\",\"deviceId\":" + std::to_string(device.deviceId);
    out += ",\"name\":";
    // Only the name and adapter go through JSON string escaping; the IPv4 and MAC text are spliced
    // between quotes as they are.
    appendJsonString(out, core::nameFieldText(device.name));
    out += ",\"groupId\":" + std::to_string(device.groupId);
    out += ",\"ip\":\"" + formatIpv4(device.ipAddress);
    out += "\",\"mac\":\"" + core::macText(device.mac) + "\"";
    if (adapter != nullptr) {
        out += ",\"adapter\":";
        appendJsonString(out, *adapter);
    }
    out += "}";
    return out;
}

std::string formatDeviceLine(const DeviceEntry& device) {
    std::string line = kindText(device);
    line += '\t' + std::to_string(device.deviceId);
    // Control characters in the name, tabs included, become spaces, so a name can neither add
    // columns nor break the device's line.
    line += '\t' + singleLine(core::nameFieldText(device.name));
    line += '\t' + std::to_string(device.groupId);
    line += '\t' + formatIpv4(device.ipAddress);
    line += '\t' + core::macText(device.mac);
    line += '\n';
    return line;
}

std::string formatDeviceLines(const std::vector<DeviceEntry>& devices) {
    std::string out;
    for (const DeviceEntry& device : devices) out += formatDeviceLine(device);
    return out;
}

std::string formatDeviceJson(const std::vector<DeviceEntry>& devices) { return formatDeviceJson(devices, {}); }

std::string formatDeviceLines(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters) {
    std::string out;
    for (size_t i = 0; i < devices.size(); ++i) {
        std::string line = formatDeviceLine(devices[i]);
        // The adapter goes just before the trailing newline. adapters.at throws std::out_of_range
        // if there are fewer adapters than devices.
        line.insert(line.size() - 1, '\t' + adapters.at(i));
        out += line;
    }
    return out;
}

std::string formatDeviceJson(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters) {
    if (devices.empty()) return "[]\n";
    std::string out = "[\n";
    for (size_t i = 0; i < devices.size(); ++i) {
        // An empty adapters vector means no adapter field at all; otherwise every device needs its
        // own entry. A comma follows every object except the last.
        out += "  " + formatDeviceObject(devices[i], adapters.empty() ? nullptr : &adapters.at(i));
        out += i + 1 < devices.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

}  // namespace kweave::cli
