#include "scan_command.h"

#include <string>
#include <vector>

#include "device_output.h"
#include "device_session.h"
#include "devicelink.h"

namespace kweave::cli {
namespace {

constexpr int kBothKinds = 2;

void appendKind(int kind, std::vector<DeviceEntry>& devices) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    devices.insert(devices.end(), copy.items, copy.items + copy.entryCount);
    IptvFreeDeviceArray(&copy);
}

// Transmitters first, then receivers, each in the device link's sort order.
std::vector<DeviceEntry> discover(int seconds) {
    IptvInitDeviceInfoDb();
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
    IptvScanDevices(kBothKinds, seconds * 1000);
    std::vector<DeviceEntry> devices;
    appendKind(DeviceKindTx, devices);
    appendKind(DeviceKindRx, devices);
    return devices;
}

int printDevices(const std::vector<DeviceEntry>& devices, bool json, std::FILE* out, std::FILE* err) {
    const std::string text = json ? formatDeviceJson(devices) : formatDeviceLines(devices);
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "kweave: cannot write the scan results\n");
        return 1;
    }
    return 0;
}

}  // namespace

int runScan(const ScanOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.open(options.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> devices = discover(options.seconds);
    return printDevices(devices, options.json, out, err);
}

}  // namespace kweave::cli
