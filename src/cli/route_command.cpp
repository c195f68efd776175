/*
 * Carries out the route command: the words become RouteOptions, then a session is opened and the
 * fleet scanned. The named receiver and transmitter are looked up among the scanned devices, and
 * core::routeReceiver does the routing. The outcome is printed as a line or as JSON, and the exit
 * code says whether the receiver took the transmitter.
 */
#include "route_command.h"

#include "cli_options.h"
#include "cli_output.h"
#include "command_table.h"
#include "common_args.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_json.h"
#include "fleet_scan.h"
#include "route.h"
#include "route_output.h"
#include "shared_help.h"

namespace kweave::cli {

using namespace fleet;

bool parseRouteArgs(const ArgList& args, RouteOptions& options, std::string& error) {
    if (!positionalCount(args, 2, "route", "<rx> <tx>", error)) return false;
    RouteOptions parsed;
    parsed.rx = args.positionals[0];
    parsed.tx = args.positionals[1];
    // The scan time must be whole seconds between kMinScanSeconds and kMaxScanSeconds.
    if (!wholeOption(args, "--time", kMinScanSeconds, kMaxScanSeconds, parsed.seconds, error)) return false;
    parsed.json = args.has("--json");
    parsed.verbose = args.has("--verbose");
    options = parsed;
    return true;
}

int runRoute(const RouteOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.open(options.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> devices = scanFleet(options.seconds);
    const core::DeviceMatch rx = core::findDevice(devices, options.rx, DeviceKindRx);
    const core::DeviceMatch tx = core::findDevice(devices, options.tx, DeviceKindTx);
    // The receiver is checked first, so when both names fail only the receiver's problem is
    // reported.
    for (const auto& [match, who, kind] :
         {std::tuple{&rx, &options.rx, DeviceKindRx}, std::tuple{&tx, &options.tx, DeviceKindTx}}) {
        // Lookup problems cover a name matching no device and a name shared by several, whose
        // message lists their MACs.
        if (match->lookup == core::Lookup::Found) continue;
        std::fprintf(err, "kweave: %s\n", lookupProblem(*match, *who, kind).c_str());
        return 1;
    }
    const core::RouteOutcome outcome = core::routeReceiver(rx.device, tx.device);
    const std::string text = options.json ? jsonDocument(routeJson(outcome)) : routeLine(outcome);
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;
    // Exit 1 when the receiver did not take the group ID, even after the result was written.
    return outcome.took() ? 0 : 1;
}

namespace {

constexpr OptionHelp kRouteOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kRouteExamples[] = {
    {"kweave route \"Hall left\" \"Stage\"", "the receiver Hall left shows the transmitter Stage"},
    {"kweave route 020ABC000003 020ABC000102 --json", "by MAC, the result as JSON"},
};

}  // namespace

extern const CommandSpec kRouteCommand = {
    .help = {"route", "kweave route <rx> <tx> [--time N] [--json] [--verbose]",
             "make a receiver show a transmitter, each named by name or MAC",
             "Scans, finds the receiver and the transmitter by MAC or by their whole\n"
             "name, sends the receiver the transmitter's group ID by MAC and reads it\n"
             "back. A name that several devices of the kind share is refused, with\n"
             "their MACs listed: name one by its MAC then.",
             kRouteOptions, kRouteExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseRouteArgs, runRoute); },
};

}  // namespace kweave::cli
