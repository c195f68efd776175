#include "scan_command.h"

#include <string>
#include <vector>

#include "device_output.h"
#include "devicelink.h"
#include "diagnostics.h"
#include "transport_config.h"

namespace kweave::cli {
namespace {

constexpr int kReassemblyTimeoutMs = 2000;
constexpr int kBothKinds = 2;

// The diagnostic sink may point at the caller's err stream; it must not
// outlive this command, since the caller may close that stream afterwards.
class DiagnosticsScope {
public:
    explicit DiagnosticsScope(std::FILE* stream) {
        if (stream != nullptr) setDiagnosticStream(stream);
        else setDiagnosticsOff();
    }
    ~DiagnosticsScope() { setDiagnosticsOff(); }
    DiagnosticsScope(const DiagnosticsScope&) = delete;
    DiagnosticsScope& operator=(const DiagnosticsScope&) = delete;
};

void appendKind(int kind, std::vector<DeviceEntry>& devices) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    devices.insert(devices.end(), copy.items, copy.items + copy.entryCount);
    IptvFreeDeviceArray(&copy);
}

// Transmitters first, then receivers, each in the device link's sort order.
std::vector<DeviceEntry> discover(int seconds) {
    IptvInitReplyParsers(kReassemblyTimeoutMs);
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
    NetworkSettings settings;
    std::string error;
    if (!loadNetworkOverrideFromEnvironment(settings, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        return 2;
    }
    setTransportSettings(settings);
    const DiagnosticsScope diagnostics(options.verbose ? err : nullptr);
    if (IptvNetInit() != 0) {
        IptvNetDeinit();
        std::fprintf(err, "kweave: cannot listen on TCP port %u / UDP port %u (is another copy running?)\n",
                     static_cast<unsigned>(settings.pcTcpPort), static_cast<unsigned>(settings.pcUdpPort));
        return 1;
    }
    const std::vector<DeviceEntry> devices = discover(options.seconds);
    IptvNetDeinit();
    return printDevices(devices, options.json, out, err);
}

}  // namespace kweave::cli
