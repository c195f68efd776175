#include "scan_command.h"

#include <string>
#include <vector>

#include "device_output.h"
#include "device_session.h"
#include "devicelink.h"
#include "fleet_scan.h"

namespace kweave::cli {
namespace {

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
    const std::vector<DeviceEntry> devices = scanFleet(options.seconds);
    return printDevices(devices, options.json, out, err);
}

}  // namespace kweave::cli
