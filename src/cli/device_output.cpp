/*
 * Formats scanned devices as tab-separated lines, one per device, optionally with the adapter that
 * found each one appended.
 */
#include "device_output.h"

#include "device_name.h"
#include "mac_text.h"
#include "network_settings.h"

namespace kweave::cli {

std::string formatDeviceLine(const DeviceEntry& device) {
    std::string line = fleet::kindLabel(device);
    line += '\t' + std::to_string(device.deviceId);
    // Names go through singleLine, so a tab or newline in a name cannot break the columns.
    line += '\t' + fleet::singleLine(fleet::deviceName(device));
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

std::string formatDeviceLines(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters) {
    std::string out;
    for (size_t i = 0; i < devices.size(); ++i) {
        std::string line = formatDeviceLine(devices[i]);
        // Inserted just before the trailing newline. at throws std::out_of_range when adapters has
        // fewer entries than devices.
        line.insert(line.size() - 1, '\t' + adapters.at(i));
        out += line;
    }
    return out;
}

}  // namespace kweave::cli
