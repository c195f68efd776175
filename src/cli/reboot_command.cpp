/*
 * Carries out reboot and factory reset for one device. The parse functions check the words into a
 * RebootOptions, and runReboot or runFactoryReset pass it to run with the matching sender. run
 * opens a device session through the chosen adapter, sends the request and prints a confirmation
 * or an error. The two CommandSpecs at the end join each parser and runner through parseThenRun
 * and carry their help text.
 */
#include "reboot_command.h"

#include "cli_output.h"
#include "command_table.h"
#include "common_args.h"
#include "device_session.h"
#include "devicelink.h"
#include "mac_text.h"
#include "network_settings.h"
#include "shared_help.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// Reboot by IP and factory reset are the same request in both families;
// --kind only picks the entry point. Reboot by MAC exists in one family.
int sendReboot(const RebootOptions& options) {
    // By MAC the request goes to kLimitedBroadcast with the MAC, so it reaches a device without
    // knowing its address; the Rx entry point serves every device here.
    if (options.mac) return IptvRxReboot(kLimitedBroadcast.data(), options.mac->data());
    // Without a MAC the parsers always set an address, so dereferencing it is sound on this path.
    return options.kind == Kind::Tx ? IptvTxRebootByIp(options.address->data())
                                    : IptvRxRebootByIp(options.address->data());
}

int sendFactoryReset(const RebootOptions& options) {
    return options.kind == Kind::Tx ? IptvTxFactoryReset(options.address->data())
                                    : IptvRxFactoryReset(options.address->data());
}

// Names the device the way the user reached it, for both the error and the confirmation line.
std::string target(const RebootOptions& options) {
    return options.mac ? "MAC " + core::macText(options.mac->data()) : formatIpv4(options.address->data());
}

int run(const RebootOptions& options, int (*send)(const RebootOptions&), const char* what, const char* done,
        std::FILE* out, std::FILE* err) {
    DeviceSession session;
    // A session that cannot open returns its own failure code, and nothing is sent.
    if (const int failure = session.openThrough(options.adapter, options.verbose, err); failure != 0) return failure;
    // Any nonzero result from the sender means no confirmation; the command exits with 1.
    if (send(options) != 0) {
        std::fprintf(err, "kweave: %s did not confirm the %s\n", target(options).c_str(), what);
        return 1;
    }
    return writeResult(target(options) + " " + done + "\n", out, err);
}

// Shared by both commands: the family, verbosity and a single adapter choice.
bool parseCommon(const ArgList& args, RebootOptions& parsed, std::string& error) {
    if (!kindOption(args, parsed.kind, error)) return false;
    parsed.verbose = args.has("--verbose");
    return parseOneInterface(args, parsed.adapter, error);
}

}  // namespace

bool parseRebootArgs(const ArgList& args, RebootOptions& options, std::string& error) {
    RebootOptions parsed;
    // --mac and a positional address are exclusive, and --kind is refused with --mac because only
    // one MAC entry point exists.
    if (const std::string* mac = args.value("--mac")) {
        if (!args.positionals.empty()) {
            error = "reboot takes either <ip> or --mac <mac>, not both";
            return false;
        }
        if (args.has("--kind")) {
            error = "reboot --mac needs no --kind: it is the same command for every device";
            return false;
        }
        MacBytes bytes{};
        if (!macArg(*mac, bytes, error)) return false;
        parsed.mac = bytes;
    } else {
        if (!positionalCount(args, 1, "reboot", "<ip> (or --mac <mac>)", error)) return false;
        Ipv4Bytes address{};
        if (!addressArg(args.positionals[0], address, error)) return false;
        parsed.address = address;
    }
    if (!parseCommon(args, parsed, error)) return false;
    // Options are written only after every check passes, so on failure the caller's options stay
    // as they were.
    options = parsed;
    return true;
}

bool parseFactoryResetArgs(const ArgList& args, RebootOptions& options, std::string& error) {
    // Factory reset has no MAC form: exactly one IPv4 address is required.
    if (!positionalCount(args, 1, "factory-reset", "<ip>", error)) return false;
    RebootOptions parsed;
    Ipv4Bytes address{};
    if (!addressArg(args.positionals[0], address, error)) return false;
    parsed.address = address;
    if (!parseCommon(args, parsed, error)) return false;
    options = parsed;
    return true;
}

int runReboot(const RebootOptions& options, std::FILE* out, std::FILE* err) {
    return run(options, sendReboot, "reboot", "is rebooting", out, err);
}

int runFactoryReset(const RebootOptions& options, std::FILE* out, std::FILE* err) {
    return run(options, sendFactoryReset, "factory reset", "is back to factory settings", out, err);
}

namespace {

constexpr OptionHelp kRebootOptions[] = {
    {"--mac M", "reach the device by MAC instead of by IPv4 address"},
    {"--kind tx|rx", "which family's command runs on an address (default rx)"},
    kInterfaceOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kRebootExamples[] = {
    {"kweave reboot 192.168.1.20 --kind tx", "restart a transmitter"},
    {"kweave reboot --mac 001A2B3C4D5E", "restart a device outside the PC's subnet"},
};

constexpr OptionHelp kFactoryResetOptions[] = {
    {"--kind tx|rx", "which family's command runs (default rx)"},
    kInterfaceOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kFactoryResetExamples[] = {
    {"kweave factory-reset 192.168.1.31", "settings back to factory values; addresses stay"},
};

}  // namespace

extern const CommandSpec kRebootCommand = {
    .help = {"reboot",
             "kweave reboot <ip> [--kind tx|rx] [--interface NAME] [--verbose]\nkweave reboot --mac <mac> [--interface "
             "NAME] [--verbose]",
             "restart a device, by IPv4 address or by MAC", "Restarts one device.", kRebootOptions, kRebootExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseRebootArgs, runReboot); },
};

extern const CommandSpec kFactoryResetCommand = {
    .help = {"factory-reset", "kweave factory-reset <ip> [--kind tx|rx] [--interface NAME] [--verbose]",
             "put a device back to its factory settings",
             "Returns every setting of the device to its factory value. Its addresses\n"
             "and firmware stay.",
             kFactoryResetOptions, kFactoryResetExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseFactoryResetArgs, runFactoryReset); },
};

}  // namespace kweave::cli
