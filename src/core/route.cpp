/*
 * Resolves the text a person gives for a device against a scanned table and moves a receiver onto
 * a transmitter's group. findDevice gathers table entries by MAC or else by whole name, and
 * matchAmong filters them by kind and classifies the result. routeReceiver sends the group ID,
 * then reads it back, and took() needs both to agree.
 */
#include "route.h"

#include <algorithm>

#include "by_mac_send.h"
#include "device_lookup.h"
#include "name_field.h"
#include "network_settings.h"

namespace kweave::core {
namespace {

// Devices of the other kind matter only when none of the asked kind matched: one transmitter named
// "lobby" looked up as a receiver gives WrongKind, and no hit at all gives Unknown.
DeviceMatch matchAmong(const std::vector<const DeviceEntry*>& hits, int kind) {
    DeviceMatch match;
    std::vector<const DeviceEntry*> ofKind;
    std::copy_if(hits.begin(), hits.end(), std::back_inserter(ofKind),
                 [&](const DeviceEntry* device) { return device->kind == kind; });
    if (ofKind.empty()) {
        match.lookup = hits.empty() ? Lookup::Unknown : Lookup::WrongKind;
        return match;
    }
    if (ofKind.size() > 1) {
        match.lookup = Lookup::Ambiguous;
        for (const DeviceEntry* device : ofKind) match.candidates.push_back(*device);
        return match;
    }
    match.lookup = Lookup::Found;
    match.device = *ofKind.front();
    return match;
}

}  // namespace

DeviceMatch findDevice(const std::vector<DeviceEntry>& devices, std::string_view who, int kind) {
    std::vector<const DeviceEntry*> hits;
    if (const std::optional<MacBytes> mac = parseMac(who)) {
        for (const DeviceEntry& device : devices)
            if (hasMac(device, mac->data())) hits.push_back(&device);
        // When no device carries the MAC, hits stays empty and the same text is tried as a name.
        if (!hits.empty()) return matchAmong(hits, kind);
    }
    for (const DeviceEntry& device : devices)
        if (nameFieldText(device.name) == who) hits.push_back(&device);
    return matchAmong(hits, kind);
}

const char* lookupWord(Lookup lookup) {
    switch (lookup) {
        case Lookup::Found: return "found";
        case Lookup::Unknown: return "unknown";
        case Lookup::Ambiguous: return "ambiguous";
        case Lookup::WrongKind: return "wrong kind";
    }
    return "";
}

RouteOutcome routeReceiver(const DeviceEntry& rx, const DeviceEntry& tx) {
    RouteOutcome outcome;
    std::copy(rx.mac, rx.mac + 6, outcome.rxMac.begin());
    std::copy(tx.mac, tx.mac + 6, outcome.txMac.begin());
    outcome.rxName = nameFieldText(rx.name);
    outcome.txName = nameFieldText(tx.name);
    outcome.oldGroupId = rx.groupId;
    outcome.groupId = tx.groupId;
    // sendByMac takes a name field on every call; the group send fills it with zeros.
    const NameField unused{};
    outcome.sendResult = sendByMac(false, MacField::Group, unused.data(), tx.groupId, rx.mac);
    uint16_t group = 0;
    // The read-back asks by the receiver's MAC; with no answer readBack stays false, so took()
    // fails even when the send was confirmed.
    if (IptvRxGetGroupId(kLimitedBroadcast.data(), &group, rx.mac) == 0) {
        outcome.readBack = true;
        outcome.readGroupId = group;
    }
    return outcome;
}

const char* routeResultWord(const RouteOutcome& outcome) { return outcome.took() ? "took" : "failed"; }

}  // namespace kweave::core
