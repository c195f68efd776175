/*
 * Polls one device per refresh and turns what it reports into the cells or the JSON line that
 * kweave watch shows. pollDevice fills a WatchState from the core status read and marks the device
 * unreachable when no link value came back. TransmitterNames keeps the scan's transmitters so that
 * the transmitter a receiver shows can be labelled by its scanned name. watchWidths uses those
 * labels and fixed longest words to size every column from placeholder rows before the first
 * refresh. watchCells and watchJson then render each refreshed state into those columns or into
 * one object.
 */
#include "watch_state.h"

#include <algorithm>

#include "device_name.h"
#include "device_probe.h"
#include "fleet_json.h"
#include "fleet_scan.h"
#include "name_field.h"
#include "network_settings.h"
#include "setting_reads.h"
#include "state_words.h"

namespace kweave::cli {
namespace {

constexpr Ipv4Bytes kNoTransmitter{};

// A value that could not be read shows as the placeholder kNoValue instead of being left out.
std::string orNoValue(const std::optional<std::string>& text) { return text ? *text : std::string(kNoValue); }

}  // namespace

WatchState pollDevice(const DeviceEntry& device) {
    WatchState state;
    // Overwrites only the DeviceStatus base of state, so reach keeps its default of Answered until
    // the next line decides otherwise.
    static_cast<core::DeviceStatus&>(state) = core::readDeviceStatus(isTransmitter(device), device.ipAddress);
    // A missing link value is taken as no answer; the other fields stay as they were read.
    if (!state.link) state.reach = Reach::NoAnswer;
    return state;
}

TransmitterNames::TransmitterNames(const std::vector<DeviceEntry>& devices) {
    for (const DeviceEntry& device : devices) {
        // Only transmitters are kept, as copies, since only they can be the address a receiver
        // shows.
        if (isTransmitter(device)) transmitters_.push_back(device);
    }
}

std::optional<std::string> TransmitterNames::name(const Ipv4Bytes& address) const {
    for (const DeviceEntry& tx : transmitters_) {
        // Compares the four bytes of the address with the entry's IP; the first transmitter at
        // that address names it, with the name flattened to a single line.
        if (std::equal(address.begin(), address.end(), tx.ipAddress)) return singleLine(core::nameFieldText(tx.name));
    }
    return std::nullopt;
}

std::string TransmitterNames::label(const Ipv4Bytes& address) const {
    if (address == kNoTransmitter) return "none";
    const std::string ip = formatIpv4(address.data());
    const auto known = name(address);
    // An address the scan did not find shows as the bare dotted IP.
    return known ? *known + " (" + ip + ")" : ip;
}

size_t TransmitterNames::widestLabel() const {
    // Starts at the widest dotted address, so an unknown transmitter's bare IP always fits the
    // column.
    size_t widest = displayWidth("255.255.255.255");
    for (const DeviceEntry& tx : transmitters_) {
        Ipv4Bytes address{};
        // Copies the entry's raw bytes into an Ipv4Bytes so the same label() that draws the cell
        // measures it.
        std::copy_n(tx.ipAddress, 4, address.begin());
        widest = std::max(widest, displayWidth(label(address)));
    }
    return widest;
}

TableRow watchHeader() { return {"KIND", "ID", "NAME", "IP", "STATUS", "LINK", "VIDEO", "HDCP", "TX SHOWN"}; }

TableRow watchCells(const DeviceEntry& device, const std::optional<WatchState>& state, const TransmitterNames& names) {
    const TableRow base = deviceCells(device);
    // Keeps four of the device's own cells and skips the one at index 3, so the row lines up with
    // KIND, ID, NAME and IP.
    TableRow row = {base[0], base[1], base[2], base[4]};
    if (!state) {
        // Five placeholders for STATUS through TX SHOWN; a transmitter's TX SHOWN stays blank
        // because it has no shown transmitter.
        row.insert(row.end(), {std::string(kNoValue), std::string(kNoValue), std::string(kNoValue),
                               std::string(kNoValue), isTransmitter(device) ? "" : std::string(kNoValue)});
        return row;
    }
    row.emplace_back(reachWord(state->reach));
    row.push_back(orNoValue(stateWord(state->link, core::SettingId::Link)));
    row.push_back(orNoValue(stateWord(state->videoLock, core::SettingId::VideoLock)));
    row.push_back(orNoValue(stateWord(state->hdcp, core::SettingId::Hdcp)));
    if (isTransmitter(device)) row.emplace_back("");
    else row.push_back(state->txShown ? names.label(*state->txShown) : std::string(kNoValue));
    return row;
}

std::vector<size_t> watchWidths(const std::vector<DeviceEntry>& devices, const TransmitterNames& names) {
    TextTable table;
    table.header = watchHeader();
    for (const DeviceEntry& device : devices) table.rows.push_back(watchCells(device, std::nullopt, names));
    std::vector<size_t> widths = columnWidths(table);
    // Minimum widths indexed like watchHeader's nine columns: 0 leaves the device columns to the
    // measured rows, STATUS fits "address-conflict" and TX SHOWN fits the widest transmitter
    // label.
    const size_t longest[] = {0, 0, 0, 0, displayWidth("address-conflict"), 5, displayWidth("unlocked"), 5,
                              names.widestLabel()};
    for (size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], longest[i]);
    return widths;
}

std::string watchJson(const std::string& time, const DeviceEntry& device, const WatchState& state,
                      const TransmitterNames& names) {
    // The object opens with the time and the device's own members, and it is ended with a newline
    // so each change is one line.
    std::string out = "{\"time\":\"" + time + "\"," + deviceJsonMembers(device);
    out += ",\"status\":\"" + std::string(reachWord(state.reach)) + "\"";
    out += ",\"link\":" + jsonStringOrNull(stateWord(state.link, core::SettingId::Link));
    out += ",\"videoLock\":" + jsonStringOrNull(stateWord(state.videoLock, core::SettingId::VideoLock));
    out += ",\"hdcp\":" + jsonStringOrNull(stateWord(state.hdcp, core::SettingId::Hdcp));
    if (!isTransmitter(device)) {
        // 0.0.0.0: the receiver shows no transmitter; null: not read.
        const auto& shown = state.txShown;
        out += ",\"txShown\":" + (shown ? jsonString(formatIpv4(shown->data())) : std::string("null"));
        // Null as well when the address matches no scanned transmitter.
        out += ",\"txShownName\":" + jsonStringOrNull(shown ? names.name(*shown) : std::nullopt);
    }
    return out + "}\n";
}

}  // namespace kweave::cli
