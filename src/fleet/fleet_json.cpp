/*
 * Builds the JSON documents the fleet commands print, as Json values. Most records start from
 * deviceJson's six device fields and add command-specific keys: probe status, firmware, setting
 * values, version summaries, upgrade results, route outcomes or lookup errors. settingValueJson
 * renders a value according to its setting's value type. addValues writes such values under each
 * setting's key, for the settings the device's kind can read. Values that were not read appear as
 * null rather than being left out.
 */
#include "fleet_json.h"

#include <cmath>

#include "device_name.h"
#include "fleet_scan.h"
#include "mac_text.h"
#include "network_settings.h"

namespace kweave::fleet {
namespace {

using core::ValueType;

// An absent optional becomes JSON null, so the key is still present in the object.
Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json ipConfigJson(const uint8_t* config) {
    // The config block holds three IPv4 addresses of four bytes each: the address at offset 0, the
    // netmask at 4 and the gateway at 8.
    return {{"address", formatIpv4(config)}, {"netmask", formatIpv4(config + 4)}, {"gateway", formatIpv4(config + 8)}};
}

Json namedMacJson(const core::MacBytes& mac, const std::string& name) {
    return {{"mac", core::macText(mac.data())}, {"name", name}};
}

// The value of each setting of the list the device's kind can read, under
// the setting's key; null where it was not read. An address also gets the
// name of the transmitter there, when names are given.
void addValues(Json& object, std::span<const core::SettingId> settings, const DeviceEntry& device,
               const ReadValues& values, const TransmitterNames* names) {
    for (const core::SettingId id : settings) {
        // A setting the device's kind cannot read is left out entirely, while a readable one that
        // was not read becomes null, so the output keeps the two cases apart.
        if (!readable(id, device)) continue;
        const core::Setting& setting = core::setting(id);
        const core::SettingValue* value = values.find(id);
        const std::string key(setting.key);
        object[key] = value != nullptr ? settingValueJson(setting, *value) : Json(nullptr);
        // For an address setting with names given, a sibling key (the setting's key plus "Name")
        // holds the transmitter name at that address. It is null when the value was not read or no
        // name is known.
        if (setting.type == ValueType::Address && names != nullptr)
            object[key + "Name"] = value != nullptr ? textOrNull(names->name(addressOf(*value))) : Json(nullptr);
    }
}

Json problemJson(const FleetProblem& problem) {
    Json out = {{"type", problemWord(problem.kind)}, {"message", problem.message}};
    // Each problem kind adds the one shared value that identifies it, and every kind gets the
    // device list.
    switch (problem.kind) {
        case ProblemKind::SharedTxGroup:
        case ProblemKind::RxGroupWithoutTx: out["groupId"] = problem.sharedNumber; break;
        case ProblemKind::DuplicateAddress: out["ip"] = problem.sharedText; break;
        case ProblemKind::DuplicateDeviceId:
            out["deviceKind"] = problem.sharedText;
            out["deviceId"] = problem.sharedNumber;
            break;
        case ProblemKind::OutsideSubnet: out["pcSubnet"] = problem.sharedText; break;
    }
    out["devices"] = deviceListJson(problem.devices);
    return out;
}

Json firmwareJson(const InventoryRecord& r) {
    // Transmitters report tx and encoder firmware and receivers only rx firmware, each null when
    // not read.
    if (isTransmitter(r.device)) return {{"tx", textOrNull(r.txFirmware)}, {"encoder", textOrNull(r.encoderFirmware)}};
    return {{"rx", textOrNull(r.rxFirmware)}};
}

Json inventoryRecordJson(const InventoryRecord& r) {
    Json out = deviceJson(r.device);
    out["status"] = r.status();
    // answeredBy is present only for an address conflict, and names the MAC that answered instead.
    if (r.probe.reach == Reach::OtherDevice) out["answeredBy"] = core::macText(r.probe.answeredMac.data());
    out["firmware"] = firmwareJson(r);
    addValues(out, core::inventorySettings(), r.device, r.values, nullptr);
    return out;
}

// Per-column summaries indexed by the VersionColumn value, so the enum's values must stay within 0
// to 2.
struct Summaries {
    ColumnSummary columns[3];
    const ColumnSummary& of(VersionColumn column) const { return columns[static_cast<int>(column)]; }
};

Json versionRecordJson(const VersionRecord& r, const Summaries& s) {
    Json out = deviceJson(r.device);
    out["status"] = r.status();
    Json odd = Json::array();
    for (const VersionColumn column : kVersionColumns) {
        // Columns that do not belong to the record's kind are left out. odd lists the keys whose
        // value the column's summary marks as odd.
        if (!r.belongs(column)) continue;
        out[columnKey(column)] = textOrNull(r.value(column));
        if (s.of(column).isOdd(r.value(column))) odd.push_back(columnKey(column));
    }
    out["odd"] = odd;
    return out;
}

Json summaryJson(const ColumnSummary& summary) {
    Json versions = Json::object();
    for (const auto& [version, count] : summary.counts) versions[version] = count;
    return {{"common", textOrNull(summary.common)}, {"read", summary.read}, {"versions", versions}};
}

Json upgradeHead(int firmwareType, const std::string& file) {
    return {{"firmwareType", firmwareTypeWord(firmwareType)}, {"file", file}};
}

size_t countResult(const std::vector<DeviceUpgrade>& upgrades, UpgradeResult result) {
    size_t count = 0;
    for (const DeviceUpgrade& u : upgrades) count += u.result == result ? 1 : 0;
    return count;
}

}  // namespace

Json deviceJson(const DeviceEntry& device) {
    return {{"kind", kindLabel(device)}, {"deviceId", device.deviceId},        {"name", deviceName(device)},
            {"groupId", device.groupId}, {"ip", formatIpv4(device.ipAddress)}, {"mac", core::macText(device.mac)}};
}

Json deviceJson(const DeviceEntry& device, const std::string& adapter) {
    Json out = deviceJson(device);
    out["adapter"] = adapter;
    return out;
}

Json deviceListJson(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters) {
    Json out = Json::array();
    // With an empty adapters vector no adapter key is written; otherwise adapters.at throws if it
    // has fewer entries than there are devices.
    for (size_t i = 0; i < devices.size(); ++i)
        out.push_back(adapters.empty() ? deviceJson(devices[i]) : deviceJson(devices[i], adapters.at(i)));
    return out;
}

Json settingValueJson(const core::Setting& setting, const core::SettingValue& value) {
    switch (setting.type) {
        case ValueType::Number: return value.number;
        case ValueType::Choice:
            // A number the device reports that has no word stays a number.
            if (core::wordFor(setting, value.number) == nullptr) return value.number;
            return valueText(setting, value);
        // Text is decoded like a device name field, so cut or invalid UTF-8 still yields valid
        // text.
        case ValueType::Text: return deviceText(value.text);
        case ValueType::IpConfig: return ipConfigJson(value.bytes.data());
        case ValueType::Address:
        case ValueType::Mac: return valueText(setting, value);
    }
    // Reached only for a type outside the enumeration.
    return nullptr;
}

Json settingRecordJson(const Ipv4Bytes& address, const core::Setting& setting, const core::SettingValue& value) {
    return {{"ip", formatIpv4(address.data())}, {"setting", setting.name}, {"value", settingValueJson(setting, value)}};
}

Json macSettingJson(const MacBytes& mac, std::string_view field, const Json& value) {
    return {{"mac", core::macText(mac.data())}, {"setting", field}, {"value", value}};
}

Json routeJson(const core::RouteOutcome& o) {
    Json out = {{"rx", namedMacJson(o.rxMac, o.rxName)},
                {"tx", namedMacJson(o.txMac, o.txName)},
                {"old", o.oldGroupId},
                {"groupId", o.groupId},
                {"set", o.sendResult == 0 ? "confirmed" : "no reply"}};
    // readBack is present only when the record says the group was read back.
    if (o.readBack) out["readBack"] = o.readGroupId;
    out["result"] = core::routeResultWord(o);
    return out;
}

Json routesJson(const std::vector<core::RouteOutcome>& outcomes) {
    Json routes = Json::array();
    for (const core::RouteOutcome& outcome : outcomes) routes.push_back(routeJson(outcome));
    return {{"routes", routes}};
}

Json routeEventJson(const std::string& by, const std::vector<core::RouteOutcome>& outcomes) {
    Json out = {{"by", by}};
    // Takes the array out of routesJson, so both outputs share one per-route format.
    out["routes"] = routesJson(outcomes)["routes"];
    return out;
}

Json errorJson(std::string_view message) { return {{"error", message}}; }

Json lookupErrorJson(std::string_view message, const core::DeviceMatch& match) {
    Json out = errorJson(message);
    out["lookup"] = core::lookupWord(match.lookup);
    // Only an ambiguous lookup lists its candidates, each by kind, MAC and name.
    if (match.lookup != core::Lookup::Ambiguous) return out;
    Json candidates = Json::array();
    for (const DeviceEntry& device : match.candidates)
        candidates.push_back(
            {{"kind", kindLabel(device)}, {"mac", core::macText(device.mac)}, {"name", deviceName(device)}});
    out["candidates"] = candidates;
    return out;
}

Json problemsJson(const std::vector<FleetProblem>& problems, const std::vector<DeviceEntry>& devices,
                  const PcSubnet& subnet) {
    size_t tx = 0;
    // Receivers are counted as every device that is not a transmitter.
    for (const DeviceEntry& d : devices) tx += isTransmitter(d) ? 1 : 0;
    Json list = Json::array();
    for (const FleetProblem& problem : problems) list.push_back(problemJson(problem));
    return {{"pcSubnet", describeSubnet(subnet)},
            {"transmitters", tx},
            {"receivers", devices.size() - tx},
            {"problems", list}};
}

Json inventoryJson(const std::vector<InventoryRecord>& records) {
    Json out = Json::array();
    for (const InventoryRecord& r : records) out.push_back(inventoryRecordJson(r));
    return out;
}

Json versionsJson(const std::vector<VersionRecord>& records) {
    Summaries s;
    // All column summaries are computed over every record first, because each record's odd list
    // compares its values against them.
    for (const VersionColumn column : kVersionColumns) s.columns[static_cast<int>(column)] = summarize(records, column);
    Json devices = Json::array();
    for (const VersionRecord& r : records) devices.push_back(versionRecordJson(r, s));
    Json summary = Json::object();
    for (const VersionColumn column : kVersionColumns) summary[columnKey(column)] = summaryJson(s.of(column));
    return {{"devices", devices}, {"summary", summary}};
}

Json upgradeTargetsJson(int firmwareType, const std::string& file, size_t size,
                        const std::vector<UpgradeTarget>& targets) {
    Json out = upgradeHead(firmwareType, file);
    out["size"] = size;
    out["dryRun"] = true;
    Json list = Json::array();
    for (const UpgradeTarget& target : targets) {
        Json item = deviceJson(target.device);
        // Dry run with no probing: a target inside the subnet is planned for upgrade and reported
        // as answering, and any other is skipped as outside the subnet.
        item["plan"] = target.inside ? "upgrade" : "skip";
        item["reach"] = reachWord(target.inside ? Reach::Answered : Reach::OutsideSubnet);
        list.push_back(item);
    }
    out["targets"] = list;
    return out;
}

Json upgradeSummaryJson(int firmwareType, const std::string& file, const std::vector<DeviceUpgrade>& upgrades) {
    Json out = upgradeHead(firmwareType, file);
    Json results = Json::array();
    for (const DeviceUpgrade& u : upgrades) {
        Json item = deviceJson(u.device);
        item["result"] = resultWord(u.result);
        // A negative status is written as null.
        item["status"] = u.status < 0 ? Json(nullptr) : Json(u.status);
        item["message"] = u.message;
        // Seconds are rounded to whole milliseconds; for example 1.2346 s becomes 1235.
        item["milliseconds"] = std::llround(u.seconds * 1000);
        results.push_back(item);
    }
    out["results"] = results;
    // Each count walks the whole list again, one pass per result kind.
    out["upgraded"] = countResult(upgrades, UpgradeResult::Upgraded);
    out["failed"] = countResult(upgrades, UpgradeResult::Failed);
    out["skipped"] = countResult(upgrades, UpgradeResult::Skipped);
    out["notStarted"] = countResult(upgrades, UpgradeResult::NotStarted);
    return out;
}

Json watchJson(const std::string& time, const DeviceEntry& device, const LiveState& state,
               const TransmitterNames& names) {
    Json out = {{"time", time}};
    // The device fields are merged into the same object as time, flat rather than nested under a
    // device key.
    out.update(deviceJson(device));
    // status is the reach word of the live state, such as "unreachable" when the device did not
    // answer.
    out["status"] = reachWord(state.reach);
    addValues(out, core::liveSettings(), device, state.values, &names);
    return out;
}

Json deviceStateJson(const DeviceEntry& device, const LiveState& state, const TransmitterNames& names) {
    Json out = deviceJson(device);
    addValues(out, core::liveSettings(), device, state.values, &names);
    return out;
}

Json deviceChangeJson(const DeviceChange& change) {
    Json out = {{"device", deviceJson(change.device)}};
    // Only a changed record carries the list of changed field names; found and lost records give
    // just the device.
    if (change.kind == DeviceChangeKind::Changed) out["changed"] = change.fields;
    return out;
}

Json helloJson(uint64_t sequence) { return {{"seq", sequence}}; }

}  // namespace kweave::fleet
