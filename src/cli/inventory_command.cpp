/*
 * Parses and runs kweave inventory. parseInventoryArgs takes the shared fleet options plus --csv.
 * runInventory opens the fleet session, scans, and reads every device found into an
 * InventoryRecord, possibly several at a time. It then prints the records as JSON, CSV or a table
 * and takes the exit code from how many records are complete. The command table entry joins parse
 * and run through parseThenRun and carries the help page.
 */
#include "inventory_command.h"

#include "cli_output.h"
#include "command_table.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_progress.h"
#include "fleet_scan.h"
#include "inventory_output.h"
#include "parallel_devices.h"
#include "shared_help.h"
#include "text_table.h"

namespace kweave::cli {

using namespace fleet;

// Fills a local copy and assigns options only on success, so a failed parse leaves the caller's
// options untouched; --json with --csv is refused.
bool parseInventoryArgs(const ArgList& args, InventoryOptions& options, std::string& error) {
    InventoryOptions parsed;
    if (!parseFleetCommon(args, "inventory", false, parsed.fleet, error)) return false;
    parsed.csv = args.has("--csv");
    if (parsed.csv && parsed.fleet.json) {
        error = "inventory prints either --json or --csv, not both";
        return false;
    }
    options = parsed;
    return true;
}

// Returns a session or write failure code as it is, 0 when every record is complete, and 1
// otherwise. An empty scan prints its note and still returns 0, since no record is incomplete.
int runInventory(const InventoryOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.openFleet(options.fleet.adapters, options.fleet.verbose, err); failure != 0)
        return failure;
    const std::vector<DeviceEntry> devices = session.scan(options.fleet.seconds);
    std::vector<InventoryRecord> records;
    {
        // Scoped to the reading, so the progress display ends before the result goes to out.
        FleetProgress progress(err, "reading", static_cast<int>(devices.size()), options.fleet.verbose);
        records = readEachDevice<InventoryRecord>(devices.size(), options.fleet.parallel, session.linksOf(devices),
                                                  [&](size_t i) {
                                                      progress.show(static_cast<int>(i));
                                                      // Each device is read with the PC subnet the session
                                                      // gives it, which its probe uses to decide between
                                                      // reading by IP and reading by MAC.
                                                      return readInventory(devices[i], session.subnetFor(devices[i]));
                                                  });
    }
    std::string text;
    if (options.fleet.json) text = formatInventoryJson(records);
    else if (options.csv) text = formatInventoryCsv(records);
    else text = formatInventoryTable(records, isTerminal(out));
    // A failed write ends the command before the completeness count, so its code takes precedence
    // over 1.
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;

    int incomplete = 0;
    // For example, 5 records with 2 incomplete print "2 of 5 devices did not answer every request"
    // and return 1.
    for (const InventoryRecord& record : records) incomplete += record.complete() ? 0 : 1;
    if (devices.empty()) std::fprintf(err, "kweave: no device answered the scan\n");
    if (incomplete == 0) return 0;
    std::fprintf(err, "kweave: %d of %zu devices did not answer every request (see their status)\n", incomplete,
                 records.size());
    return 1;
}

namespace {

constexpr OptionHelp kInventoryOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", "print a JSON array, one object per device; values not read are null"},
    {"--csv", "print comma-separated values with a header line"},
    {"--parallel N", kParallelText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kInventoryExamples[] = {
    {"kweave inventory", "a table of every device and its state"},
    {"kweave inventory --csv > site.csv", "the same for a spreadsheet"},
};

}  // namespace

extern const CommandSpec kInventoryCommand = {
    .help = {"inventory",
             "kweave inventory [--time N] [--json | --csv] [--parallel N] [--all-adapters | --interface NAME...] "
             "[--verbose]",
             "scan, then read every device's firmware versions, link, video lock,\n"
             "HDCP, IP configuration and DHCP",
             "Scans, then asks every device for its MAC address (so an address two\n"
             "devices share shows), firmware versions, link, video lock, HDCP, IP\n"
             "configuration and DHCP mode by IPv4 address. A device that does not\n"
             "answer stays in the list as unreachable; one outside the PC's subnet is\n"
             "read by MAC (addresses and DHCP only). Values not read show as -----.\n"
             "The exit code is 1 when a device did not answer.",
             kInventoryOptions, kInventoryExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseInventoryArgs, runInventory); },
};

}  // namespace kweave::cli
