#include "scan_command.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "device_output.h"
#include "device_session.h"
#include "devicelink.h"
#include "fleet_scan.h"
#include "shared_help.h"
#include "usage.h"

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

namespace {

// Whole seconds only: digits, no sign, no unit, within the allowed range.
bool parseSeconds(std::string_view text, int& out) {
    if (text.empty() || text.size() > 4) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < kMinScanSeconds || value > kMaxScanSeconds) return false;
    out = value;
    return true;
}

int timeValueError(const CommandCall& call, std::string_view value) {
    return call.usageError("--time expects whole seconds from 1 to 3600, got \"" + std::string(value) + "\"");
}

// The scan reads its words itself: its messages name the scan, and a flag
// given twice does no harm here.
int runScanCommand(const CommandCall& call) {
    ScanOptions scan;
    for (size_t i = 0; i < call.words.size(); ++i) {
        const std::string_view arg = call.words[i];
        if (arg == "--json") {
            scan.json = true;
        } else if (arg == "--verbose") {
            scan.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            printUsage(call.out);
            return finishHelp(call.out, call.err);
        } else if (arg == "--time") {
            if (i + 1 >= call.words.size())
                return call.usageError("--time needs a value (whole seconds from 1 to 3600)");
            const std::string_view value = call.words[++i];
            if (!parseSeconds(value, scan.seconds)) return timeValueError(call, value);
        } else if (arg.starts_with("--time=")) {
            const std::string_view value = arg.substr(std::strlen("--time="));
            if (!parseSeconds(value, scan.seconds)) return timeValueError(call, value);
        } else {
            return call.usageError("unknown option for scan: \"" + std::string(arg) + "\"");
        }
    }
    return runScan(scan, call.out, call.err);
}

constexpr OptionHelp kScanOptions[] = {
    {"--time N", "listen for answers for N whole seconds, 1 to 3600 (default 3)"},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kScanExamples[] = {
    {"kweave scan", "list every device that answers within 3 seconds"},
    {"kweave scan --time 5 --json", "listen 5 seconds, print a JSON array"},
};

}  // namespace

extern const CommandSpec kScanCommand = {
    .help = {"scan", "kweave scan [--time N] [--json] [--verbose]",
             "find the transmitters (Tx) and receivers (Rx) on the LAN; one line per\n"
             "device: kind, device ID, name, group ID, IPv4 address, MAC address",
             "Broadcasts the discovery request once a second and lists every device\n"
             "that answered: transmitters first, then receivers, each in name, group ID\n"
             "and address order. The fields of a line are separated by tabs.",
             kScanOptions, kScanExamples},
    .run = runScanCommand,
    .readsWords = true,
};

}  // namespace kweave::cli
