// The JSON of everything kweave and the service print or answer: a device,
// a setting's value, a route, a problem, an inventory row, the version
// matrix, an upgrade's targets and results, a watch line, a change and an
// error. Each is built here as a value and written through json_writer.h,
// so a shape is defined once and every front end shows the same fields in
// the same order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device_changes.h"
#include "devicelink.h"
#include "fleet_problems.h"
#include "fleet_upgrade.h"
#include "inventory_read.h"
#include "json_writer.h"
#include "live_state.h"
#include "route.h"
#include "setting_view.h"
#include "version_matrix.h"

namespace kweave::fleet {

// {"kind":"Tx","deviceId":1,"name":"…","groupId":3,"ip":"…","mac":"…"}
Json deviceJson(const DeviceEntry& device);
// The same with "adapter", the adapter that found it, last.
Json deviceJson(const DeviceEntry& device, const std::string& adapter);
// An array of one object per device; with adapters (adapters[i] for
// devices[i]) each gets its "adapter".
Json deviceListJson(const std::vector<DeviceEntry>& devices, const std::vector<std::string>& adapters = {});

// A number, a word, a text, an address or an object of the IP configuration.
Json settingValueJson(const core::Setting& setting, const core::SettingValue& value);
// kweave get/set: {"ip":…,"setting":…,"value":…}
Json settingRecordJson(const Ipv4Bytes& address, const core::Setting& setting, const core::SettingValue& value);
// kweave set-by-mac: {"mac":…,"setting":"group","value":3}
Json macSettingJson(const MacBytes& mac, std::string_view field, const Json& value);

// {"rx":{"mac":…,"name":…},"tx":{…},"old":3,"groupId":7,"set":"confirmed",
//  "readBack":7,"result":"took"}
Json routeJson(const core::RouteOutcome& outcome);
// {"routes":[…]}
Json routesJson(const std::vector<core::RouteOutcome>& outcomes);
// The service's event after a route: {"by":…,"routes":[…]}
Json routeEventJson(const std::string& by, const std::vector<core::RouteOutcome>& outcomes);

// {"error":message}
Json errorJson(std::string_view message);
// The same for a name that found no usable device: "lookup":"ambiguous",
// and for an ambiguous one "candidates":[{"kind":"Rx","mac":…,"name":…},…]
Json lookupErrorJson(std::string_view message, const core::DeviceMatch& match);

// kweave check and the service's check.
Json problemsJson(const std::vector<FleetProblem>& problems, const std::vector<DeviceEntry>& devices,
                  const PcSubnet& subnet);

// kweave inventory: one object per device; values not read are null.
Json inventoryJson(const std::vector<InventoryRecord>& records);

// kweave versions: the devices' versions, the odd ones out, and per column
// the common version and how many run each.
Json versionsJson(const std::vector<VersionRecord>& records);

// kweave upgrade --all-tx|--all-rx --dry-run: the targets, and whether each
// is inside its subnet.
struct UpgradeTarget {
    DeviceEntry device{};
    bool inside = true;
};
Json upgradeTargetsJson(int firmwareType, const std::string& file, size_t size,
                        const std::vector<UpgradeTarget>& targets);
// The summary after the upgrades.
Json upgradeSummaryJson(int firmwareType, const std::string& file, const std::vector<DeviceUpgrade>& upgrades);

// kweave watch: one device's new state, with the local time.
Json watchJson(const std::string& time, const DeviceEntry& device, const LiveState& state,
               const TransmitterNames& names);
// The service's device with its live state read now.
Json deviceStateJson(const DeviceEntry& device, const LiveState& state, const TransmitterNames& names);
// The service's event for a device found, changed or lost.
Json deviceChangeJson(const DeviceChange& change);
// The first event a listener gets: the sequence number it starts after.
Json helloJson(uint64_t sequence);

}  // namespace kweave::fleet
