/*
 * Applies a mode to the live devices and reports, per device, whether it took. applyMode sends
 * every change runModeUpdate produces on that device's own link. addDevices then walks the mode's
 * Tx rows and then its Rx rows and matches each one to the scan's table by MAC text. For each
 * field it keeps only the last change, reads that field back from the device and compares it with
 * what was sent. The report lists each kind and MAC once, and a row whose MAC the table lacks is
 * Absent.
 */
#include "mode_apply.h"

#include <algorithm>
#include <cstring>

#include "device_lookup.h"
#include "mac_text.h"
#include "name_field.h"
#include "network_settings.h"

namespace kweave::fleet {
namespace {

// Matches by kind and by the MAC as text, the same form the MAC column of a mode row holds.
bool sameDevice(const ValueChange& change, int kind, const std::string& mac) {
    return change.kind == kind && core::macText(change.mac.data()) == mac;
}

// The field's bytes up to the first zero: what a device name really is.
std::string fieldBytes(const uint8_t* field) {
    // strnlen stops at kDeviceNameSize, so a field filled to the end without a zero still ends
    // inside it.
    return std::string(reinterpret_cast<const char*>(field),
                       strnlen(reinterpret_cast<const char*>(field), kDeviceNameSize));
}

// Asks the device, by MAC and addressed to kLimitedBroadcast, for the field just changed. A
// nonzero return leaves readBack and took false, so that value counts as not taken.
void readBack(ValueOutcome& value) {
    const ValueChange& c = value.change;
    const bool tx = c.kind == DeviceKindTx;
    const uint8_t* mac = c.mac.data();
    switch (c.field) {
        case MacField::Name: {
            uint8_t name[kDeviceNameSize] = {};
            const int rc = tx ? IptvTxGetDeviceName(kLimitedBroadcast.data(), name, mac)
                              : IptvRxGetDeviceName(kLimitedBroadcast.data(), name, mac);
            if (rc != 0) return;
            value.readBack = true;
            value.readText = core::nameFieldText(name);
            // Compared as raw bytes up to the first zero, not as the display text that readText
            // holds.
            value.took = fieldBytes(name) == fieldBytes(c.name.data());
            return;
        }
        case MacField::Group:
        case MacField::Id: {
            uint16_t number = 0;
            int rc = 0;
            if (c.field == MacField::Group)
                rc = tx ? IptvTxGetGroupId(kLimitedBroadcast.data(), &number, mac)
                        : IptvRxGetGroupId(kLimitedBroadcast.data(), &number, mac);
            else
                rc = tx ? IptvTxGetDeviceId(kLimitedBroadcast.data(), &number, mac)
                        : IptvRxGetDeviceId(kLimitedBroadcast.data(), &number, mac);
            if (rc != 0) return;
            value.readBack = true;
            value.readText = std::to_string(number);
            // Against the mode's number, not the one cut to the command's
            // width: a value that cannot be sent whole has not taken.
            value.took = number == c.number;
            return;
        }
    }
}

// The last change of each value of one device, in the order of first send.
std::vector<ValueOutcome> valuesOf(const ModeUpdate& update, int kind, const std::string& mac) {
    std::vector<ValueOutcome> values;
    for (const ValueChange& change : update.changes) {
        if (!sameDevice(change, kind, mac)) continue;
        // A device that got Name, Group, Name keeps two outcomes: Name (from the second change)
        // and then Group.
        auto same = std::find_if(values.begin(), values.end(),
                                 [&](const ValueOutcome& v) { return v.change.field == change.field; });
        if (same == values.end()) {
            ValueOutcome outcome;
            outcome.change = change;
            values.push_back(std::move(outcome));
        } else {
            same->change = change;
        }
    }
    return values;
}

const DeviceEntry* findEntry(const std::vector<DeviceEntry>& table, const std::string& mac) {
    // A negative index means no entry has that MAC text.
    const int index = core::indexOfMacText(table.data(), static_cast<int>(table.size()), mac);
    return index < 0 ? nullptr : &table[static_cast<size_t>(index)];
}

void addDevices(const ModeRows& rows, int kind, const std::vector<DeviceEntry>& table, const ModeUpdate& update,
                const LinkOfDevice& linkOf, ApplyReport& report) {
    for (const ModeRow& row : rows.rows()) {
        const std::string& mac = row[3];
        // A MAC listed twice in the same section is reported once, from its first row.
        const bool seen = std::any_of(report.devices.begin(), report.devices.end(),
                                      [&](const DeviceOutcome& d) { return d.kind == kind && d.mac == mac; });
        if (seen) continue;
        DeviceOutcome device;
        device.kind = kind;
        device.mac = mac;
        const DeviceEntry* entry = findEntry(table, mac);
        if (entry == nullptr) {
            device.device = row[1];
            device.result = DeviceResult::Absent;
            report.devices.push_back(std::move(device));
            continue;
        }
        device.device = core::nameFieldText(entry->name);
        device.values = valuesOf(update, kind, mac);
        // The scope holds for the reads below, so each read goes over the same link the send used.
        const LinkContextScope use(linkOf ? linkOf(entry->mac) : nullptr);
        for (ValueOutcome& value : device.values) {
            readBack(value);
            // A value the device reports back correctly still fails when its send returned
            // nonzero.
            value.took = value.took && value.change.sendResult == 0;
        }
        const bool allTook = std::all_of(device.values.begin(), device.values.end(),
                                         [](const ValueOutcome& v) { return v.took; });
        // A device with no changes is Unchanged; otherwise a single value that did not take makes
        // the whole device Failed.
        device.result = device.values.empty() ? DeviceResult::Unchanged
                        : allTook             ? DeviceResult::Took
                                              : DeviceResult::Failed;
        report.devices.push_back(std::move(device));
    }
}

}  // namespace

int ApplyReport::count(DeviceResult result) const {
    return static_cast<int>(
        std::count_if(devices.begin(), devices.end(), [&](const DeviceOutcome& d) { return d.result == result; }));
}

ApplyReport applyMode(const Mode& mode, const LiveDevices& live, const LinkOfDevice& linkOf, bool writeTable) {
    // Each change sets up the link of its own device for just its own send.
    const auto send = [&linkOf](const ValueChange& change) {
        const LinkContextScope use(linkOf ? linkOf(change.mac.data()) : nullptr);
        return core::sendValueByMac(change);
    };
    const ModeUpdate update = runModeUpdate(mode, live.tx, live.rx, send, writeTable);
    ApplyReport report;
    report.mode = mode.name;
    addDevices(mode.tx, DeviceKindTx, live.tx, update, linkOf, report);
    addDevices(mode.rx, DeviceKindRx, live.rx, update, linkOf, report);
    return report;
}

const char* resultWord(DeviceResult result) {
    switch (result) {
        case DeviceResult::Took: return "took";
        case DeviceResult::Unchanged: return "unchanged";
        case DeviceResult::Failed: return "failed";
        case DeviceResult::Absent: return "absent";
    }
    // Reached only for a value outside the enum.
    return "";
}

}  // namespace kweave::fleet
