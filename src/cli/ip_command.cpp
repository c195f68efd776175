#include "ip_command.h"

#include <cstring>

#include "cli_output.h"
#include "common_args.h"
#include "device_session.h"
#include "devicelink.h"
#include "mac_text.h"
#include "network_settings.h"

namespace kweave::cli {

const std::vector<OptionRule> kIpOptionRules = {{"--address", true}, {"--netmask", true}, {"--gateway", true},
                                                {"--dhcp", true},    {"--reboot", false}, {"--verbose", false}};

namespace {

constexpr const char* kAddressOptions[] = {"--address", "--netmask", "--gateway"};

// All three addresses or none of them.
bool parseConfig(const ArgList& args, IpOptions& options, std::string& error) {
    int given = 0;
    for (const char* name : kAddressOptions) given += args.has(name) ? 1 : 0;
    if (given == 0) return true;
    if (given != 3) {
        error = "ip needs --address, --netmask and --gateway together";
        return false;
    }
    std::array<uint8_t, 12> config{};
    for (int i = 0; i < 3; ++i) {
        Ipv4Bytes address{};
        if (!addressArg(*args.value(kAddressOptions[i]), address, error)) {
            error = std::string(kAddressOptions[i]) + ": " + error;
            return false;
        }
        std::memcpy(config.data() + 4 * i, address.data(), 4);
    }
    options.config = config;
    return true;
}

bool parseDhcp(const ArgList& args, IpOptions& options, std::string& error) {
    const std::string* text = args.value("--dhcp");
    if (text == nullptr) return true;
    const auto on = parseOnOff(*text);
    if (!on) {
        error = "--dhcp expects on or off, got \"" + *text + "\"";
        return false;
    }
    options.dhcp = *on;
    return true;
}

int failed(const IpOptions& options, const char* what, std::FILE* err) {
    std::fprintf(err, "kweave: no device with MAC %s confirmed %s\n", core::macText(options.mac.data()).c_str(), what);
    return 1;
}

}  // namespace

bool parseIpArgs(const ArgList& args, IpOptions& options, std::string& error) {
    if (!positionalCount(args, 1, "ip", "<mac>", error)) return false;
    IpOptions parsed;
    if (!macArg(args.positionals[0], parsed.mac, error)) return false;
    if (!parseConfig(args, parsed, error) || !parseDhcp(args, parsed, error)) return false;
    if (!parsed.config && !parsed.dhcp) {
        error = "ip needs --address A --netmask M --gateway G, or --dhcp on|off";
        return false;
    }
    if (parsed.config && parsed.dhcp == true) {
        error = "fixed addresses and --dhcp on contradict each other";
        return false;
    }
    parsed.reboot = args.has("--reboot");
    parsed.verbose = args.has("--verbose");
    options = parsed;
    return true;
}

// Addresses first, then the DHCP mode; a reboot only when every change was
// confirmed, so a device is never restarted half-configured.
int runIp(const IpOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.open(options.verbose, err); failure != 0) return failure;
    const uint8_t* mac = options.mac.data();
    std::string report;
    // What was confirmed before a failure is still worth knowing.
    const auto fail = [&](const char* what) {
        writeResult(report, out, err);
        return failed(options, what, err);
    };
    if (options.config) {
        if (IptvRxSetIpAddress(kLimitedBroadcast.data(), options.config->data(), mac) != 0)
            return fail("the new addresses");
        report += "addresses of " + core::macText(mac) + " set\n";
    }
    if (options.dhcp) {
        if (IptvRxSetDhcpMode(kLimitedBroadcast.data(), *options.dhcp ? 1 : 0, mac) != 0)
            return fail("the DHCP mode");
        report += "DHCP of " + core::macText(mac) + (*options.dhcp ? " on\n" : " off\n");
    }
    if (options.reboot) {
        if (IptvRxReboot(kLimitedBroadcast.data(), mac) != 0) return fail("the reboot");
        report += core::macText(mac) + " is rebooting\n";
    }
    return writeResult(report, out, err);
}

}  // namespace kweave::cli
