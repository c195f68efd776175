// Routing one receiver to one transmitter: a receiver shows the transmitter
// whose group ID equals its own, so a route is the receiver taking the
// transmitter's group ID. Both are named the way people name them (the
// device's name or its MAC) and found in a table from a scan.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devicelink.h"
#include "mac_text.h"

namespace kweave::core {

enum class Lookup {
    Found,
    Unknown,    // no device has that MAC or name
    Ambiguous,  // several devices of the kind carry that name
    WrongKind,  // the only devices with that MAC or name are of the other kind
};

struct DeviceMatch {
    Lookup lookup = Lookup::Unknown;
    DeviceEntry device{};                 // when Found
    std::vector<DeviceEntry> candidates;  // when Ambiguous: every device of the kind with that name
};

// Finds the device of kind (DeviceKindTx or DeviceKindRx) that `who` names:
// a MAC as a person types it (see parseMac) names the device with that MAC;
// anything else is compared with the whole name. A text that is both a valid
// MAC and a device's name is taken as the MAC.
DeviceMatch findDevice(const std::vector<DeviceEntry>& devices, std::string_view who, int kind);

// "unknown", "ambiguous", "wrong kind" (or "found").
const char* lookupWord(Lookup lookup);

struct RouteOutcome {
    MacBytes rxMac{};
    std::string rxName;
    MacBytes txMac{};
    std::string txName;
    int oldGroupId = 0;     // the receiver's group ID in the table it was found in
    int groupId = 0;        // the transmitter's: what was sent
    int sendResult = 0;     // 0 when the receiver confirmed
    bool readBack = false;  // whether the receiver answered the read-back
    int readGroupId = 0;    // what it reports now, when readBack
    bool took() const { return sendResult == 0 && readBack && readGroupId == groupId; }
};

// Sends the receiver the transmitter's group ID by MAC, then asks the
// receiver for its group ID, so "took" means the device holds it, not just
// that something answered. The device link must be started.
RouteOutcome routeReceiver(const DeviceEntry& rx, const DeviceEntry& tx);

// "took" or "failed".
const char* routeResultWord(const RouteOutcome& outcome);

}  // namespace kweave::core
