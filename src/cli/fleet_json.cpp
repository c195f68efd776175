/*
 * Builds JSON text by joining strings: the members of one scanned device, an escaped string, a
 * string or null, and an indented array made from elements that are already rendered.
 */
#include "fleet_json.h"

#include <vector>

#include "device_name.h"
#include "json_text.h"
#include "mac_text.h"
#include "name_field.h"
#include "network_settings.h"
#include "value_text.h"

namespace kweave::cli {

// Returns the members without the surrounding braces, so callers can wrap them or add members of
// their own. The name goes through jsonString so it is escaped, and ip and mac are written as
// quoted text.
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

}  // namespace kweave::cli
