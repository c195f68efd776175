#include "inventory_command.h"

#include "cli_output.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_progress.h"
#include "fleet_scan.h"
#include "inventory_output.h"
#include "text_table.h"

namespace kweave::cli {

const std::vector<OptionRule> kInventoryOptionRules = {
    {"--time", true}, {"--json", false}, {"--csv", false}, {"--verbose", false}};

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

int runInventory(const InventoryOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.open(options.fleet.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> devices = scanFleet(options.fleet.seconds);
    const PcSubnet subnet = currentPcSubnet();
    std::vector<InventoryRecord> records;
    {
        FleetProgress progress(err, "reading", static_cast<int>(devices.size()), options.fleet.verbose);
        for (size_t i = 0; i < devices.size(); ++i) {
            progress.show(static_cast<int>(i));
            records.push_back(readInventory(devices[i], subnet));
        }
    }
    std::string text;
    if (options.fleet.json) text = formatInventoryJson(records);
    else if (options.csv) text = formatInventoryCsv(records);
    else text = formatInventoryTable(records, isTerminal(out));
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;

    int incomplete = 0;
    for (const InventoryRecord& record : records) incomplete += record.complete() ? 0 : 1;
    if (devices.empty()) std::fprintf(err, "kweave: no device answered the scan\n");
    if (incomplete == 0) return 0;
    std::fprintf(err, "kweave: %d of %zu devices did not answer every request (see their status)\n", incomplete,
                 records.size());
    return 1;
}

}  // namespace kweave::cli
