#include "inventory_output.h"

#include <bit>

#include "fleet_json.h"
#include "fleet_scan.h"
#include "mac_text.h"
#include "network_settings.h"
#include "state_words.h"
#include "text_table.h"

namespace kweave::cli {
namespace {

std::string orNoValue(const std::optional<std::string>& text) { return text ? *text : std::string(kNoValue); }

std::string firmwareCell(const InventoryRecord& r) {
    if (!isTransmitter(r.device)) return orNoValue(r.rxFirmware);
    if (!r.txFirmware && !r.encoderFirmware) return std::string(kNoValue);
    return orNoValue(r.txFirmware) + ", " + orNoValue(r.encoderFirmware);
}

uint32_t asNumber(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// "192.168.1.20/24"; a netmask with holes is spelled out.
std::string addressCell(const InventoryRecord& r) {
    if (!r.ipConfig) return std::string(kNoValue);
    const uint8_t* config = r.ipConfig->data();
    const uint32_t mask = asNumber(config + 4);
    const int ones = std::popcount(mask);
    const bool contiguous = ones == 0 || mask == ~uint32_t{0} << (32 - ones);
    if (contiguous) return formatIpv4(config) + "/" + std::to_string(ones);
    return formatIpv4(config) + " mask " + formatIpv4(config + 4);
}

struct ConfigTexts {
    std::optional<std::string> address, netmask, gateway;
};

ConfigTexts configTexts(const InventoryRecord& r) {
    if (!r.ipConfig) return {};
    const uint8_t* config = r.ipConfig->data();
    return {formatIpv4(config), formatIpv4(config + 4), formatIpv4(config + 8)};
}

std::string csvField(const std::optional<std::string>& value) {
    if (!value) return "";
    if (value->find_first_of(",\"\r\n") == std::string::npos) return *value;
    std::string out = "\"";
    for (const char c : *value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string firmwareJson(const InventoryRecord& r) {
    if (isTransmitter(r.device))
        return "{\"tx\":" + jsonStringOrNull(r.txFirmware) + ",\"encoder\":" + jsonStringOrNull(r.encoderFirmware) + "}";
    return "{\"rx\":" + jsonStringOrNull(r.rxFirmware) + "}";
}

std::string configJson(const InventoryRecord& r) {
    const ConfigTexts c = configTexts(r);
    if (!c.address) return "null";
    return "{\"address\":\"" + *c.address + "\",\"netmask\":\"" + *c.netmask + "\",\"gateway\":\"" + *c.gateway + "\"}";
}

std::string recordJson(const InventoryRecord& r) {
    std::string out = "{" + deviceJsonMembers(r.device);
    out += ",\"status\":" + jsonString(r.status());
    if (r.probe.reach == Reach::OtherDevice) out += ",\"answeredBy\":\"" + core::macText(r.probe.answeredMac.data()) + "\"";
    out += ",\"firmware\":" + firmwareJson(r);
    out += ",\"link\":" + jsonStringOrNull(stateWord(r.link, core::SettingId::Link));
    out += ",\"videoLock\":" + jsonStringOrNull(stateWord(r.videoLock, core::SettingId::VideoLock));
    out += ",\"hdcp\":" + jsonStringOrNull(stateWord(r.hdcp, core::SettingId::Hdcp));
    out += ",\"ipConfig\":" + configJson(r);
    out += ",\"dhcp\":" + jsonStringOrNull(stateWord(r.dhcp, core::SettingId::Dhcp));
    return out + "}";
}

}  // namespace

std::string formatInventoryTable(const std::vector<InventoryRecord>& records, bool aligned) {
    TextTable table;
    table.header = deviceHeader();
    for (const char* column : {"STATUS", "FIRMWARE", "LINK", "VIDEO", "HDCP", "ADDRESS", "GATEWAY", "DHCP"})
        table.header.emplace_back(column);
    for (const InventoryRecord& r : records) {
        TableRow row = deviceCells(r.device);
        row.push_back(r.status());
        row.push_back(firmwareCell(r));
        row.push_back(orNoValue(stateWord(r.link, core::SettingId::Link)));
        row.push_back(orNoValue(stateWord(r.videoLock, core::SettingId::VideoLock)));
        row.push_back(orNoValue(stateWord(r.hdcp, core::SettingId::Hdcp)));
        row.push_back(addressCell(r));
        row.push_back(orNoValue(configTexts(r).gateway));
        row.push_back(orNoValue(stateWord(r.dhcp, core::SettingId::Dhcp)));
        table.rows.push_back(std::move(row));
    }
    return renderTable(table, aligned);
}

std::string formatInventoryCsv(const std::vector<InventoryRecord>& records) {
    std::string out =
        "kind,deviceId,name,groupId,ip,mac,status,txFirmware,encoderFirmware,rxFirmware,link,videoLock,hdcp,"
        "address,netmask,gateway,dhcp\r\n";
    for (const InventoryRecord& r : records) {
        const TableRow device = deviceCells(r.device);
        const ConfigTexts config = configTexts(r);
        const std::optional<std::string> fields[] = {device[0],
                                                     device[1],
                                                     device[2],
                                                     device[3],
                                                     device[4],
                                                     device[5],
                                                     r.status(),
                                                     r.txFirmware,
                                                     r.encoderFirmware,
                                                     r.rxFirmware,
                                                     stateWord(r.link, core::SettingId::Link),
                                                     stateWord(r.videoLock, core::SettingId::VideoLock),
                                                     stateWord(r.hdcp, core::SettingId::Hdcp),
                                                     config.address,
                                                     config.netmask,
                                                     config.gateway,
                                                     stateWord(r.dhcp, core::SettingId::Dhcp)};
        bool first = true;
        for (const auto& field : fields) {
            if (!first) out += ',';
            out += csvField(field);
            first = false;
        }
        out += "\r\n";
    }
    return out;
}

std::string formatInventoryJson(const std::vector<InventoryRecord>& records) {
    std::vector<std::string> elements;
    for (const InventoryRecord& r : records) elements.push_back(recordJson(r));
    return jsonArray(elements, "  ") + "\n";
}

}  // namespace kweave::cli
