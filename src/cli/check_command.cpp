/*
 * Implements kweave check. It opens a device session, scans the fleet once and finds routing and
 * addressing problems against the PC's subnet. It prints them as grouped device tables or as JSON.
 * The exit code doubles as the verdict, 0 for no problem and 1 for any, so scripts can test it
 * directly. Warnings about an empty scan or an unknown subnet go to err after the result.
 */
#include "check_command.h"

#include "cli_output.h"
#include "command_table.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_json.h"
#include "fleet_scan.h"
#include "shared_help.h"
#include "text_table.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// Counts transmitters and treats every other device as a receiver. Five devices with two
// transmitters give "2 Tx and 3 Rx".
std::string fleetCounts(const std::vector<DeviceEntry>& devices) {
    size_t tx = 0;
    for (const DeviceEntry& d : devices) tx += isTransmitter(d) ? 1 : 0;
    return std::to_string(tx) + " Tx and " + std::to_string(devices.size() - tx) + " Rx";
}

}  // namespace

// Uses the shared fleet option parser under the name check.
bool parseCheckArgs(const ArgList& args, FleetOptions& options, std::string& error) {
    return parseFleetCommon(args, "check", false, options, error);
}

std::string formatProblemsText(const std::vector<FleetProblem>& problems, const std::vector<DeviceEntry>& devices,
                               bool aligned) {
    std::string out;
    // Each problem prints its message as a heading, followed by its devices as a table indented by
    // two spaces.
    for (const FleetProblem& problem : problems) {
        out += problem.message + ":\n";
        TextTable table;
        for (const DeviceEntry& device : problem.devices) table.rows.push_back(deviceCells(device));
        out += renderTable(table, aligned, "  ");
    }
    const size_t count = problems.size();
    // The summary line is singular for exactly one problem: "1 problem among 2 Tx and 3 Rx".
    if (count == 0) out += "no problems among " + fleetCounts(devices) + "\n";
    else
        out += std::to_string(count) + (count == 1 ? " problem" : " problems") + " among " + fleetCounts(devices) +
               "\n";
    return out;
}

int runCheck(const FleetOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.open(options.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> devices = scanFleet(options.seconds);
    const PcSubnet subnet = currentPcSubnet();
    const std::vector<FleetProblem> problems = findFleetProblems(devices, subnet);
    // Columns are aligned only when out is a terminal, so piped output stays plain.
    const std::string text = options.json ? jsonDocument(problemsJson(problems, devices, subnet))
                                          : formatProblemsText(problems, devices, isTerminal(out));
    // The result is written before the warnings, and a write failure returns before them.
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;
    if (devices.empty()) std::fprintf(err, "kweave: no device answered the scan\n");
    if (!subnet.known)
        std::fprintf(err, "kweave: the PC's subnet is unknown; devices outside it were not looked for\n");
    // Problems, not the scan outcome, decide the code: a scan that finds no problems exits 0 even
    // when no device answered.
    return problems.empty() ? 0 : 1;
}

namespace {

constexpr OptionHelp kCheckOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", "print the problems as JSON"},
    {"--parallel N",
     "taken as by the other fleet commands, 1 to 64; check sends nothing but\n"
     "the scan, so there is nothing to share out"},
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kCheckExamples[] = {
    {"kweave check && echo routing is clean", "use the exit code in a script"},
};

}  // namespace

extern const CommandSpec kCheckCommand = {
    .help = {"check", "kweave check [--time N] [--json] [--parallel N] [--verbose]",
             "scan and report routing and addressing problems with the devices\n"
             "involved; exit code 1 when there are any",
             "Scans and reports: transmitters sharing a group ID, receivers whose\n"
             "group ID no transmitter has, IPv4 addresses used by more than one\n"
             "device, device IDs used twice among the transmitters or among the\n"
             "receivers, and devices outside the PC's subnet, which only commands by\n"
             "MAC reach. Nothing but the scan is sent. The exit code is 0 when there\n"
             "is no problem, 1 when there is.",
             kCheckOptions, kCheckExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseCheckArgs, runCheck); },
};

}  // namespace kweave::cli
