#include "fleet_json.h"

#include <vector>

#include "device_name.h"
#include "fleet_scan.h"
#include "json_text.h"
#include "mac_text.h"
#include "name_field.h"
#include "network_settings.h"
#include "value_text.h"

namespace kweave::cli {

std::string deviceJsonMembers(const DeviceEntry& device) {
    std::string out = "\"kind\":\"";
    out += device.kind == DeviceKindTx ? "Tx" : "Rx";
    out += "\",\"deviceId\":" + std::to_string(device.deviceId);
    out += ",\"name\":" + jsonString(core::nameFieldText(device.name));
    out += ",\"groupId\":" + std::to_string(device.groupId);
    out += ",\"ip\":\"" + formatIpv4(device.ipAddress);
    out += "\",\"mac\":\"" + core::macText(device.mac) + "\"";
    return out;
}

std::string jsonString(std::string_view utf8) {
    std::string out;
    appendJsonString(out, utf8);
    return out;
}

std::string jsonStringOrNull(const std::optional<std::string>& text) { return text ? jsonString(*text) : "null"; }

std::string jsonArray(const std::vector<std::string>& elements, std::string_view indent) {
    if (elements.empty()) return "[]";
    std::string out = "[\n";
    for (size_t i = 0; i < elements.size(); ++i) {
        out += indent;
        out += elements[i];
        out += i + 1 < elements.size() ? ",\n" : "\n";
    }
    // The closing bracket one level out from the elements.
    out += indent.substr(0, indent.size() >= 2 ? indent.size() - 2 : 0);
    out += "]";
    return out;
}

std::string formatProblemsJson(const std::vector<FleetProblem>& problems, const std::vector<DeviceEntry>& devices,
                               const PcSubnet& subnet) {
    size_t tx = 0;
    for (const DeviceEntry& d : devices) tx += isTransmitter(d) ? 1 : 0;
    std::vector<std::string> elements;
    for (const FleetProblem& problem : problems) {
        std::vector<std::string> members;
        for (const DeviceEntry& device : problem.devices) members.push_back("{" + deviceJsonMembers(device) + "}");
        elements.push_back(std::string("{\"type\":\"") + problemWord(problem.kind) + "\",\"message\":" +
                           jsonString(problem.message) + "," + problem.detailJson +
                           ",\"devices\":" + jsonArray(members, "      ") + "}");
    }
    return "{\n  \"pcSubnet\":" + jsonString(describeSubnet(subnet)) + ",\n  \"transmitters\":" + std::to_string(tx) +
           ",\n  \"receivers\":" + std::to_string(devices.size() - tx) + ",\n  \"problems\":" +
           jsonArray(elements, "    ") + "\n}\n";
}

}  // namespace kweave::cli
