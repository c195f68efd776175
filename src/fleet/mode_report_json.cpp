/*
 * Builds the JSON answers for listings, diffs, apply reports, deletions and imports. Every object
 * that names a device starts from deviceKey, so kind, mac and the name field look alike in
 * changes, outcomes and absent rows. Arrays come from arrayOf, which applies one formatter per
 * item and keeps the input order.
 */
#include "mode_report_json.h"

#include "mac_text.h"

namespace kweave::fleet {
namespace {

// Mode cells come from a file that may have been edited by hand: the JSON
// writer replaces bytes that are not UTF-8.
Json deviceKey(int kind, const std::string& mac, const char* nameKey, const std::string& name) {
    // nameKey is "device" for changes and outcomes and "name" for absent rows.
    return Json{{"kind", kindLabel(kind)}, {"mac", mac}, {nameKey, name}};
}

Json changeJson(const ValueChange& change) {
    // A change's MAC is passed through macText; outcomes and absent rows give their MAC text as
    // stored.
    Json out = deviceKey(change.kind, core::macText(change.mac.data()), "device", change.device);
    out["value"] = fieldKey(change.field);
    out["old"] = change.oldText;
    out["new"] = change.newText;
    out["sent"] = sentText(change);
    return out;
}

Json valueOutcomeJson(const ValueOutcome& value) {
    const ValueChange& c = value.change;
    Json out{{"value", fieldKey(c.field)}, {"old", c.oldText}, {"new", c.newText}, {"sent", sentText(c)}};
    // A sendResult of 0 reads "confirmed"; every other value reads "no reply".
    out["set"] = c.sendResult == 0 ? "confirmed" : "no reply";
    // readBack is present only when a value was read back.
    if (value.readBack) out["readBack"] = value.readText;
    out["result"] = value.took ? "took" : "failed";
    return out;
}

Json deviceOutcomeJson(const DeviceOutcome& device) {
    Json out = deviceKey(device.kind, device.mac, "device", device.device);
    out["result"] = resultWord(device.result);
    Json values = Json::array();
    for (const ValueOutcome& value : device.values) values.push_back(valueOutcomeJson(value));
    out["values"] = std::move(values);
    return out;
}

template <typename Item, typename Format>
Json arrayOf(const std::vector<Item>& items, Format format) {
    Json out = Json::array();
    for (const Item& item : items) out.push_back(format(item));
    return out;
}

}  // namespace

const char* kindLabel(int kind) { return kind == DeviceKindTx ? "Tx" : "Rx"; }

Json modeListJson(const std::vector<ModeListing>& modes) {
    return arrayOf(modes, [](const ModeListing& mode) {
        return Json{{"name", mode.name}, {"tx", mode.txRows}, {"rx", mode.rxRows}};
    });
}

Json modeDiffJson(const std::string& mode, const ModeUpdate& update) {
    Json out = Json::object();
    out["mode"] = mode;
    out["changes"] = arrayOf(update.changes, changeJson);
    out["absent"] = arrayOf(update.absent,
                            [](const AbsentRow& row) { return deviceKey(row.kind, row.mac, "name", row.name); });
    return out;
}

Json modeApplyJson(const ApplyReport& report) {
    Json out = Json::object();
    out["mode"] = report.mode;
    // The four counts are written in this order, keyed by resultWord; a result with no devices
    // still appears with 0.
    for (const DeviceResult result :
         {DeviceResult::Took, DeviceResult::Failed, DeviceResult::Unchanged, DeviceResult::Absent})
        out[resultWord(result)] = report.count(result);
    out["devices"] = arrayOf(report.devices, deviceOutcomeJson);
    return out;
}

// copies is written as given.
Json modeDeletedJson(const std::string& name, int copies) { return Json{{"deleted", name}, {"copies", copies}}; }

Json modesImportedJson(const std::vector<Mode>& modes) {
    Json names = Json::array();
    for (const Mode& mode : modes) names.push_back(mode.name);
    return Json{{"imported", std::move(names)}};
}

}  // namespace kweave::fleet
