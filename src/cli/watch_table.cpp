/*
 * Builds kweave watch's table from LiveState: the device cells, STATUS, then one column per live
 * setting. watchHeader and watchCells both walk core::liveSettings() in the same order, so the
 * setting columns line up. watchWidths sizes every column before the first refresh from
 * placeholder rows and from each setting's longest possible word.
 */
#include "watch_table.h"

#include <algorithm>

namespace kweave::cli {

using namespace fleet;
using core::ValueType;

namespace {

// An address is named by the transmitter the scan found there.
std::string cell(const core::Setting& setting, const LiveState& state, const TransmitterNames& names) {
    // A setting missing from this refresh's values shows the placeholder.
    const core::SettingValue* value = state.values.find(setting.id);
    if (value == nullptr) return std::string(kNoValue);
    // Address values are named through TransmitterNames instead of being printed as plain text.
    if (setting.type == ValueType::Address) return names.label(addressOf(*value));
    return valueText(setting, *value);
}

// The longest text a value of the setting can show.
size_t widest(const core::Setting& setting, const TransmitterNames& names) {
    // The placeholder is the floor because a cell can always fall back to it.
    size_t width = kNoValue.size();
    for (const core::ChoiceWord& word : setting.words) width = std::max(width, displayWidth(word.word));
    if (setting.type == ValueType::Address)
        for (const std::string& label : names.labels()) width = std::max(width, displayWidth(label));
    return width;
}

}  // namespace

TableRow watchHeader() {
    TableRow header = {"KIND", "ID", "NAME", "IP", "STATUS"};
    for (const core::SettingId id : core::liveSettings()) header.emplace_back(core::setting(id).title);
    return header;
}

TableRow watchCells(const DeviceEntry& device, const std::optional<LiveState>& state, const TransmitterNames& names) {
    const TableRow base = deviceCells(device);
    TableRow row = {base[0], base[1], base[2], base[4]};
    // STATUS shows the placeholder until the first refresh.
    row.push_back(state ? reachWord(state->reach) : std::string(kNoValue));
    for (const core::SettingId id : core::liveSettings()) {
        // A setting this device cannot report stays blank even before the first refresh, so
        // placeholders appear only where a value can come.
        if (!readable(id, device)) row.emplace_back("");
        else row.push_back(state ? cell(core::setting(id), *state, names) : std::string(kNoValue));
    }
    return row;
}

std::vector<size_t> watchWidths(const std::vector<DeviceEntry>& devices, const TransmitterNames& names) {
    TextTable table;
    table.header = watchHeader();
    for (const DeviceEntry& device : devices) table.rows.push_back(watchCells(device, std::nullopt, names));
    std::vector<size_t> widths = columnWidths(table);
    // Column 4 is STATUS in watchHeader's order.
    widths[4] = std::max(widths[4], displayWidth("address-conflict"));
    for (size_t i = 0; i < core::liveSettings().size(); ++i)
        widths[5 + i] = std::max(widths[5 + i], widest(core::setting(core::liveSettings()[i]), names));
    return widths;
}

}  // namespace kweave::cli
