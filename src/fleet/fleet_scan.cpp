/*
 * Runs one discovery pass over both device kinds and copies the device link's per-kind arrays into
 * a single vector, transmitters before receivers.
 */
#include "fleet_scan.h"

namespace kweave::fleet {
namespace {

constexpr int kBothKinds = 2;

void appendKind(int kind, std::vector<DeviceEntry>& devices) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    devices.insert(devices.end(), copy.items, copy.items + copy.entryCount);
    IptvFreeDeviceArray(&copy);
}

}  // namespace

// Both kinds' arrays are cleared before the scan; seconds is passed on in milliseconds.
std::vector<DeviceEntry> scanFleet(int seconds) {
    IptvInitDeviceInfoDb();
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
    IptvScanDevices(kBothKinds, seconds * 1000);
    std::vector<DeviceEntry> devices;
    appendKind(DeviceKindTx, devices);
    appendKind(DeviceKindRx, devices);
    return devices;
}

}  // namespace kweave::fleet
