/*
 * Carries out the scan command. runScanCommand reads the words itself into ScanOptions and rejects
 * mixed or empty adapter choices. runScan then opens a session on the chosen adapters, scans for
 * the given time and prints the devices as tab-separated lines or JSON, with each device's adapter
 * added when a set of adapters was chosen.
 */
#include "scan_command.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "device_output.h"
#include "device_session.h"
#include "devicelink.h"
#include "fleet_json.h"
#include "fleet_scan.h"
#include "shared_help.h"
#include "usage.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// names is filled only when adapters are known and then runs parallel to devices, one adapter name
// per device.
std::string devicesText(const std::vector<DeviceEntry>& devices, bool json, const AdapterLinks* adapters) {
    std::vector<std::string> names;
    if (adapters != nullptr)
        for (const DeviceEntry& device : devices) names.push_back(adapters->adapterOf(device));
    if (json) return jsonDocument(deviceListJson(devices, names));
    return adapters == nullptr ? formatDeviceLines(devices) : formatDeviceLines(devices, names);
}

int printDevices(const std::string& text, std::FILE* out, std::FILE* err) {
    std::fwrite(text.data(), 1, text.size(), out);
    // A failed flush or a stream error is reported as a write failure and exits with 1.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "kweave: cannot write the scan results\n");
        return 1;
    }
    return 0;
}

}  // namespace

int runScan(const ScanOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.openFleet(options.adapters, options.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> devices = session.scan(options.seconds);
    return printDevices(devicesText(devices, options.json, session.adapters()), out, err);
}

namespace {

// Whole seconds only: digits, no sign, no unit, within the allowed range.
bool parseSeconds(std::string_view text, int& out) {
    // At most four digits, so the value cannot overflow before the range check; leading zeros are
    // accepted, "0005" reads as 5, and "+5" or "5s" are refused.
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
        // A repeated flag just sets the same field again; a repeated --interface adds one more
        // name.
        if (arg == "--all-adapters") {
            scan.adapters.all = true;
        } else if (arg == "--interface") {
            if (i + 1 >= call.words.size()) return call.usageError("--interface needs an adapter name");
            scan.adapters.names.emplace_back(call.words[++i]);
        } else if (arg.starts_with("--interface=")) {
            // "--interface=" with nothing after it adds an empty name, which the loop after the
            // parse refuses.
            scan.adapters.names.emplace_back(arg.substr(std::strlen("--interface=")));
        } else if (arg == "--json") {
            scan.json = true;
        } else if (arg == "--verbose") {
            scan.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help prints the usage and stops at once, even if later words hold errors.
            printUsage(call.out);
            return finishHelp(call.out, call.err);
        } else if (arg == "--time") {
            if (i + 1 >= call.words.size())
                return call.usageError("--time needs a value (whole seconds from 1 to 3600)");
            const std::string_view value = call.words[++i];
            // A later --time overrides an earlier one.
            if (!parseSeconds(value, scan.seconds)) return timeValueError(call, value);
        } else if (arg.starts_with("--time=")) {
            const std::string_view value = arg.substr(std::strlen("--time="));
            if (!parseSeconds(value, scan.seconds)) return timeValueError(call, value);
        } else {
            return call.usageError("unknown option for scan: \"" + std::string(arg) + "\"");
        }
    }
    // A list of names and every adapter at once cannot both be honoured, so the pair is refused.
    if (scan.adapters.all && !scan.adapters.names.empty())
        return call.usageError("give --all-adapters or --interface NAME, not both");
    for (const std::string& name : scan.adapters.names) {
        if (name.empty()) return call.usageError("--interface needs an adapter name");
    }
    return runScan(scan, call.out, call.err);
}

constexpr OptionHelp kScanOptions[] = {
    {"--time N", "listen for answers for N whole seconds, 1 to 3600 (default 3)"},
    {"--json", kJsonText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kScanExamples[] = {
    {"kweave scan", "list every device that answers within 3 seconds"},
    {"kweave scan --time 5 --json", "listen 5 seconds, print a JSON array"},
    {"kweave scan --all-adapters", "scan every adapter (each VLAN interface) at once"},
    {"kweave scan --interface eth0.10 --interface eth0.20", "scan two VLAN interfaces only"},
};

}  // namespace

// readsWords marks that this command takes its raw words into runScanCommand rather than a parsed
// ArgList.
extern const CommandSpec kScanCommand = {
    .help = {"scan", "kweave scan [--time N] [--json] [--all-adapters | --interface NAME...] [--verbose]",
             "find the transmitters (Tx) and receivers (Rx) on the LAN; one line per\n"
             "device: kind, device ID, name, group ID, IPv4 address, MAC address",
             "Broadcasts the discovery request once a second and lists every device\n"
             "that answered: transmitters first, then receivers, each in name, group ID\n"
             "and address order. The fields of a line are separated by tabs.\n"
             "\n"
             "With --all-adapters or --interface the scan runs on each chosen adapter\n"
             "at once, each announcing its own address, and every line ends with the\n"
             "adapter that found the device (an \"adapter\" field in JSON). That is how\n"
             "one PC with a VLAN interface per VLAN finds the devices of every VLAN;\n"
             "give the same option to the commands that reach a device afterwards.",
             kScanOptions, kScanExamples},
    .run = runScanCommand,
    .readsWords = true,
};

}  // namespace kweave::cli
