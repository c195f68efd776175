/*
 * Turns InventoryRecords into a table, CSV text or JSON. Table and CSV share one column order: the
 * device columns, then status and firmware, then each setting of core::inventorySettings in turn.
 * An IP configuration is split into address/prefix and gateway in the table, and into address,
 * netmask and gateway in CSV. A value that was not read shows as kNoValue in the table and as an
 * empty optional in CSV.
 */
#include "inventory_output.h"

#include <bit>

#include "csv_writer.h"
#include "fleet_json.h"
#include "fleet_scan.h"
#include "network_settings.h"
#include "text_table.h"

namespace kweave::cli {

using namespace fleet;
using core::ValueType;

namespace {

std::string orNoValue(const std::optional<std::string>& text) { return text ? *text : std::string(kNoValue); }

// Receivers show their rx firmware alone. Transmitters show "tx, encoder", with kNoValue standing
// in for a missing half, and kNoValue alone only when both halves are missing.
std::string firmwareCell(const InventoryRecord& r) {
    if (!isTransmitter(r.device)) return orNoValue(r.rxFirmware);
    if (!r.txFirmware && !r.encoderFirmware) return std::string(kNoValue);
    return orNoValue(r.txFirmware) + ", " + orNoValue(r.encoderFirmware);
}

uint32_t asNumber(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// "192.168.1.20/24"; a netmask with holes is spelled out.
std::string addressCell(const uint8_t* config) {
    const uint32_t mask = asNumber(config + 4);
    const int ones = std::popcount(mask);
    const bool contiguous = ones == 0 || mask == ~uint32_t{0} << (32 - ones);
    if (contiguous) return formatIpv4(config) + "/" + std::to_string(ones);
    return formatIpv4(config) + " mask " + formatIpv4(config + 4);
}

// An IP configuration takes two columns of a table (the address with its
// prefix, the gateway) and three of a CSV file; any other setting one.
void addTitles(const core::Setting& setting, TableRow& header) {
    header.emplace_back(setting.title);
    if (setting.type == ValueType::IpConfig) header.emplace_back("GATEWAY");
}

void addCells(const core::Setting& setting, const InventoryRecord& r, TableRow& row) {
    // A setting this device cannot be read for leaves its cells empty. A setting it can be read
    // for but did not answer shows kNoValue instead.
    const bool shown = readable(setting.id, r.device);
    const core::SettingValue* value = r.values.find(setting.id);
    if (setting.type == ValueType::IpConfig) {
        row.push_back(!shown ? "" : value != nullptr ? addressCell(value->bytes.data()) : std::string(kNoValue));
        // The config holds address, netmask and gateway as three 4-byte groups, so the gateway
        // starts at byte 8.
        row.push_back(!shown ? "" : value != nullptr ? formatIpv4(value->bytes.data() + 8) : std::string(kNoValue));
        return;
    }
    row.push_back(shown ? orNoValue(valueText(setting, r.values)) : "");
}

void addCsvColumns(const core::Setting& setting, std::vector<std::string>& header) {
    if (setting.type != ValueType::IpConfig) {
        header.emplace_back(setting.key);
        return;
    }
    for (const char* column : {"address", "netmask", "gateway"}) header.emplace_back(column);
}

void addCsvFields(const core::Setting& setting, const InventoryRecord& r, CsvRow& row) {
    const core::SettingValue* value = r.values.find(setting.id);
    if (setting.type != ValueType::IpConfig) {
        row.push_back(value != nullptr ? std::optional(valueText(setting, *value)) : std::nullopt);
        return;
    }
    // Each CSV column takes one 4-byte group, at offsets 0, 4 and 8; unlike the table, CSV does
    // not blank settings the device cannot be read for.
    for (int i = 0; i < 3; ++i)
        row.push_back(value != nullptr ? std::optional(formatIpv4(value->bytes.data() + 4 * i)) : std::nullopt);
}

}  // namespace

std::string formatInventoryTable(const std::vector<InventoryRecord>& records, bool aligned) {
    TextTable table;
    table.header = deviceHeader();
    for (const char* column : {"STATUS", "FIRMWARE"}) table.header.emplace_back(column);
    for (const core::SettingId id : core::inventorySettings()) addTitles(core::setting(id), table.header);
    for (const InventoryRecord& r : records) {
        TableRow row = deviceCells(r.device);
        row.push_back(r.status());
        row.push_back(firmwareCell(r));
        for (const core::SettingId id : core::inventorySettings()) addCells(core::setting(id), r, row);
        table.rows.push_back(std::move(row));
    }
    return renderTable(table, aligned);
}

std::string formatInventoryCsv(const std::vector<InventoryRecord>& records) {
    std::vector<std::string> header = {"kind", "deviceId", "name",       "groupId",         "ip",
                                       "mac",  "status",   "txFirmware", "encoderFirmware", "rxFirmware"};
    for (const core::SettingId id : core::inventorySettings()) addCsvColumns(core::setting(id), header);
    std::vector<CsvRow> rows;
    for (const InventoryRecord& r : records) {
        const TableRow device = deviceCells(r.device);
        // Device cells start the row as present fields. The status is always present, while each
        // firmware field stays null when it was not read.
        CsvRow row(device.begin(), device.end());
        for (const std::optional<std::string>& field :
             {std::optional(r.status()), r.txFirmware, r.encoderFirmware, r.rxFirmware})
            row.push_back(field);
        for (const core::SettingId id : core::inventorySettings()) addCsvFields(core::setting(id), r, row);
        rows.push_back(std::move(row));
    }
    return csvDocument(header, rows);
}

std::string formatInventoryJson(const std::vector<InventoryRecord>& records) {
    return jsonDocument(inventoryJson(records));
}

}  // namespace kweave::cli
