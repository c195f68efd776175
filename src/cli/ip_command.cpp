/*
 * Implements kweave ip. parseIpArgs checks a MAC positional, all three addresses or none, an
 * optional --dhcp on|off and --reboot. It then lets core::checkIpChange reject an empty or
 * contradictory request before the adapter is chosen. runIp opens the session through one adapter
 * and hands the same IpChange to core::applyIpChange, stopping after a failure. It prints one line
 * per confirmed step, then names the first step no device confirmed.
 */
#include "ip_command.h"

#include <cstring>

#include "cli_output.h"
#include "command_table.h"
#include "common_args.h"
#include "device_session.h"
#include "devicelink.h"
#include "ip_change.h"
#include "mac_text.h"
#include "shared_help.h"

namespace kweave::cli {

using namespace fleet;

namespace {

constexpr const char* kAddressOptions[] = {"--address", "--netmask", "--gateway"};

// All three addresses or none of them.
bool parseConfig(const ArgList& args, IpOptions& options, std::string& error) {
    int given = 0;
    // Counts how many of the three were given, so one or two alone is an error while none leaves
    // the config unset.
    for (const char* name : kAddressOptions) given += args.has(name) ? 1 : 0;
    if (given == 0) return true;
    if (given != 3) {
        error = "ip needs --address, --netmask and --gateway together";
        return false;
    }
    std::array<uint8_t, 12> config{};
    for (int i = 0; i < 3; ++i) {
        Ipv4Bytes address{};
        // All three were found present above, so each value is dereferenced directly. A bad
        // address gets its option name in front, as in "--netmask: …".
        if (!addressArg(*args.value(kAddressOptions[i]), address, error)) {
            error = std::string(kAddressOptions[i]) + ": " + error;
            return false;
        }
        // Address, netmask and gateway fill bytes 0-3, 4-7 and 8-11 of the 12-byte config, the
        // same layout the inventory reads back.
        std::memcpy(config.data() + 4 * i, address.data(), 4);
    }
    options.config = config;
    return true;
}

bool parseDhcp(const ArgList& args, IpOptions& options, std::string& error) {
    const std::string* text = args.value("--dhcp");
    if (text == nullptr) return true;
    // Anything other than on or off is refused, and the message quotes the text as given.
    const auto on = parseOnOff(*text);
    if (!on) {
        error = "--dhcp expects on or off, got \"" + *text + "\"";
        return false;
    }
    options.dhcp = *on;
    return true;
}

// Parsing and running both build the change this way, so the check in parseIpArgs sees exactly
// what applyIpChange later receives.
core::IpChange ipChangeOf(const IpOptions& options) {
    core::IpChange change;
    change.mac = options.mac;
    change.addresses = options.config;
    change.dhcp = options.dhcp;
    change.reboot = options.reboot;
    return change;
}

const char* unconfirmedWhat(core::IpStep step) {
    switch (step) {
        case core::IpStep::Addresses: return "the new addresses";
        case core::IpStep::Dhcp: return "the DHCP mode";
        case core::IpStep::Reboot: return "the reboot";
    }
    // Not reached for the three listed steps; it keeps every path returning a string.
    return "";
}

int failed(const IpOptions& options, const char* what, std::FILE* err) {
    std::fprintf(err, "kweave: no device with MAC %s confirmed %s\n", core::macText(options.mac.data()).c_str(), what);
    return 1;
}

}  // namespace

// Parses into a local IpOptions and copies it out only when every check has passed.
bool parseIpArgs(const ArgList& args, IpOptions& options, std::string& error) {
    if (!positionalCount(args, 1, "ip", "<mac>", error)) return false;
    IpOptions parsed;
    if (!macArg(args.positionals[0], parsed.mac, error)) return false;
    if (!parseConfig(args, parsed, error) || !parseDhcp(args, parsed, error)) return false;
    parsed.reboot = args.has("--reboot");
    switch (core::checkIpChange(ipChangeOf(parsed))) {
        case core::IpChangeProblem::None: break;
        case core::IpChangeProblem::NothingToChange:
            error = "ip needs --address A --netmask M --gateway G, or --dhcp on|off";
            return false;
        case core::IpChangeProblem::FixedAddressesWithDhcp:
            error = "fixed addresses and --dhcp on contradict each other";
            return false;
    }
    parsed.verbose = args.has("--verbose");
    if (!parseOneInterface(args, parsed.adapter, error)) return false;
    options = parsed;
    return true;
}

// Addresses first, then the DHCP mode; a reboot only when asked and every
// change was confirmed, so a device is never restarted half-configured.
int runIp(const IpOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.openThrough(options.adapter, options.verbose, err); failure != 0) return failure;
    // AfterFailure::Stop is passed; only the first entry of result.failed is named in the message.
    const core::IpChangeResult result = core::applyIpChange(ipChangeOf(options), core::AfterFailure::Stop);
    const std::string mac = core::macText(options.mac.data());
    // What was confirmed before a failure is still worth knowing.
    std::string report;
    // For example, addresses confirmed and DHCP not confirmed print "addresses of <mac> set", then
    // "no device with MAC <mac> confirmed the DHCP mode", and exit with 1.
    for (const core::IpStep step : result.confirmed) {
        switch (step) {
            case core::IpStep::Addresses: report += "addresses of " + mac + " set\n"; break;
            case core::IpStep::Dhcp: report += "DHCP of " + mac + (*options.dhcp ? " on\n" : " off\n"); break;
            case core::IpStep::Reboot: report += mac + " is rebooting\n"; break;
        }
    }
    if (!result.failed.empty()) {
        // On a failure the confirmed lines still go out. Then failed prints the unconfirmed step,
        // and the exit code is 1 whatever the write returned.
        writeResult(report, out, err);
        return failed(options, unconfirmedWhat(result.failed.front()), err);
    }
    return writeResult(report, out, err);
}

namespace {

constexpr OptionHelp kIpOptions[] = {
    {"--address A", "the new IPv4 address (with --netmask and --gateway)"},
    {"--netmask M", "the new netmask"},
    {"--gateway G", "the new gateway"},
    {"--dhcp on|off", "switch DHCP on or off"},
    {"--reboot", "restart the device once every change is confirmed, so they take effect"},
    kInterfaceOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kIpExamples[] = {
    {"kweave ip 001A2B3C4D5E --address 192.168.1.30 --netmask 255.255.255.0 --gateway 192.168.1.1 --reboot",
     "fixed addresses for a device, then a restart"},
    {"kweave ip 001A2B3C4D5E --dhcp on", "let the device take its address from DHCP"},
};

}  // namespace

extern const CommandSpec kIpCommand = {
    .help = {"ip",
             "kweave ip <mac> (--address A --netmask M --gateway G | --dhcp on|off) [--reboot] [--interface NAME] "
             "[--verbose]",
             "set fixed addresses or DHCP of the device with that MAC, by broadcast;\n"
             "--reboot restarts it afterwards so new addresses take effect",
             "Sets the addresses first, then the DHCP mode, and restarts the device\n"
             "only when every change was confirmed, so it is never restarted half\n"
             "configured.",
             kIpOptions, kIpExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseIpArgs, runIp); },
};

}  // namespace kweave::cli
