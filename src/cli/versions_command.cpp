/*
 * Implements `kweave versions`: it scans the fleet, reads each device's firmware versions and
 * prints them as a table or as JSON. For text, summarizeAll first builds one ColumnSummary per
 * version column. versionCell then marks the values that summary calls odd, and summaryLine
 * appends one line per column under the table. runVersions owns the device session, shows progress
 * on the error stream while reading, and turns any unread device into exit code 1.
 */
#include "versions_command.h"

#include "cli_output.h"
#include "command_table.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_json.h"
#include "fleet_progress.h"
#include "fleet_scan.h"
#include "parallel_devices.h"
#include "shared_help.h"
#include "text_table.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// Appended after a version its column summary calls odd; the legend added by summaryLine refers to
// the same '*'.
constexpr std::string_view kOddMark = " *";

// Indexed by the VersionColumn's integer value, so every column in kVersionColumns must convert to
// 0, 1 or 2.
struct Summaries {
    ColumnSummary columns[3];
    const ColumnSummary& of(VersionColumn column) const { return columns[static_cast<int>(column)]; }
};

Summaries summarizeAll(const std::vector<VersionRecord>& records) {
    Summaries s;
    for (const VersionColumn column : kVersionColumns) s.columns[static_cast<int>(column)] = summarize(records, column);
    return s;
}

std::string versionCell(const VersionRecord& r, VersionColumn column, const Summaries& s) {
    // A column that does not belong to this record stays blank, while a column that belongs but
    // has no version read shows kNoValue.
    if (!r.belongs(column)) return "";
    const auto& version = r.value(column);
    if (!version) return std::string(kNoValue);
    return s.of(column).isOdd(version) ? *version + std::string(kOddMark) : *version;
}

// Example: common version "2.1" found on 7 of 9 devices read gives "<title>: 2.1 on 7 of 9; 2 odd
// ones out, marked *". If all 9 match, it gives "on all 9" and no odd count.
std::string summaryLine(VersionColumn column, const ColumnSummary& summary) {
    std::string line = std::string(columnTitle(column)) + ": ";
    if (summary.common) {
        const int count = summary.counts.at(*summary.common);
        line += *summary.common + (count == summary.read
                                       ? " on all " + std::to_string(count)
                                       : " on " + std::to_string(count) + " of " + std::to_string(summary.read));
        const int odd = summary.read - count;
        if (odd > 0) line += "; " + std::to_string(odd) + (odd == 1 ? " odd one out" : " odd ones out") + ", marked *";
        return line + "\n";
    }
    // With no common version every value is marked, so the line lists each version with its count,
    // in the order summary.counts iterates.
    line += "no single common version among " + std::to_string(summary.read) + " (";
    bool first = true;
    for (const auto& [version, count] : summary.counts) {
        line += (first ? "" : ", ") + version + ": " + std::to_string(count);
        first = false;
    }
    return line + "); all marked *\n";
}

}  // namespace

bool parseVersionsArgs(const ArgList& args, FleetOptions& options, std::string& error) {
    return parseFleetCommon(args, "versions", false, options, error);
}

std::string formatVersionsText(const std::vector<VersionRecord>& records, bool aligned) {
    const Summaries s = summarizeAll(records);
    TextTable table;
    table.header = deviceHeader();
    // The three version headers must follow kVersionColumns order, because each row pushes its
    // version cells in that order before STATUS.
    for (const char* column : {"TX FIRMWARE", "ENCODER", "RX FIRMWARE", "STATUS"}) table.header.emplace_back(column);
    for (const VersionRecord& r : records) {
        TableRow row = deviceCells(r.device);
        for (const VersionColumn column : kVersionColumns) row.push_back(versionCell(r, column, s));
        row.push_back(r.status());
        table.rows.push_back(std::move(row));
    }
    std::string out = renderTable(table, aligned);
    for (const VersionColumn column : kVersionColumns) {
        // A column where no device yielded a version gets no summary line.
        if (s.of(column).read > 0) out += summaryLine(column, s.of(column));
    }
    return out;
}

std::string formatVersionsJson(const std::vector<VersionRecord>& records) {
    return jsonDocument(versionsJson(records));
}

int runVersions(const FleetOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    // A nonzero result from opening the adapters is returned unchanged as the exit code.
    if (const int failure = session.openFleet(options.adapters, options.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> devices = session.scan(options.seconds);
    std::vector<VersionRecord> records;
    {
        // The enclosing block ends the progress display's lifetime once every read has finished,
        // before any result is written.
        FleetProgress progress(err, "reading", static_cast<int>(devices.size()), options.verbose);
        records = readEachDevice<VersionRecord>(devices.size(), options.parallel, session.linksOf(devices),
                                                [&](size_t i) {
                                                    progress.show(static_cast<int>(i));
                                                    return readVersions(devices[i], session.subnetFor(devices[i]));
                                                });
    }
    // JSON ignores the terminal; text aligns its columns only when out is a terminal.
    const std::string text = options.json ? formatVersionsJson(records) : formatVersionsText(records, isTerminal(out));
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;
    // An empty scan still writes the empty result first, then this note. records is then empty, so
    // the exit code stays 0.
    if (devices.empty()) std::fprintf(err, "kweave: no device answered the scan\n");
    int unread = 0;
    // Example: 10 devices of which 2 failed to read prints "2 of 10 devices" and returns 1; the
    // table already shows their status.
    for (const VersionRecord& r : records) unread += r.read() ? 0 : 1;
    if (unread == 0) return 0;
    std::fprintf(err, "kweave: the versions of %d of %zu devices could not be read (see their status)\n", unread,
                 records.size());
    return 1;
}

namespace {

constexpr OptionHelp kVersionsOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", "print the versions, the common ones and the odd ones out as JSON"},
    {"--parallel N", kParallelText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kVersionsExamples[] = {
    {"kweave versions", "spot the devices that missed the last upgrade"},
};

}  // namespace

// The command table's entry holds the help text used by every help view and a run hook. The hook
// calls runVersions only after parseVersionsArgs accepts the arguments.
extern const CommandSpec kVersionsCommand = {
    .help = {"versions",
             "kweave versions [--time N] [--json] [--parallel N] [--all-adapters | --interface NAME...] [--verbose]",
             "a table of the Tx, encoder and Rx firmware versions with the odd ones\n"
             "out marked",
             "Scans and reads every device's firmware versions. In each column (Tx\n"
             "firmware, encoder firmware, Rx firmware) the version most devices run is\n"
             "the common one; a version that differs is marked with *. When no single\n"
             "version is the most common, every version of that column is marked.\n"
             "The exit code is 1 when a device did not answer.",
             kVersionsOptions, kVersionsExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseVersionsArgs, runVersions); },
};

}  // namespace kweave::cli
