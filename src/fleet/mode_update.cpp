/*
 * Turns a mode's Tx and Rx rows into the core's list rows and runs the core's by-MAC list update
 * over them with the scanned devices; diffMode is that same run with a sender that returns 0 for
 * every value and no device-table write.
 */
#include "mode_update.h"

namespace kweave::fleet {
namespace {

// The column order of a mode's rows, which rowsOf reads by index: device ID, name, group ID, MAC.
enum Column { kDeviceIdColumn = 0, kNameColumn = 1, kGroupIdColumn = 2, kMacColumn = 3 };

std::vector<core::ListRow> rowsOf(const ModeRows& rows) {
    std::vector<core::ListRow> out;
    out.reserve(static_cast<size_t>(rows.rowCount()));
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The core row takes the cells in another order (MAC, name, group ID, device ID), so cells
        // 5, Hall, 7, M become {M, Hall, 7, 5}.
        out.push_back({rows.cellText(row, kMacColumn), rows.cellText(row, kNameColumn),
                       rows.cellText(row, kGroupIdColumn), rows.cellText(row, kDeviceIdColumn)});
    }
    return out;
}

}  // namespace

core::ListRows listRowsOf(const Mode& mode) { return {rowsOf(mode.tx), rowsOf(mode.rx)}; }

ModeUpdate runModeUpdate(const Mode& mode, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx,
                         const ValueSender& send, bool writeDatabase) {
    core::ListUpdateOptions options;
    options.send = send;
    options.writeTable = writeDatabase;
    return core::runListUpdate(listRowsOf(mode), std::move(tx), std::move(rx), options);
}

ModeUpdate diffMode(const Mode& mode, const LiveDevices& live) {
    // Every change gets 0 back, and writeDatabase is false, so neither devices nor the device
    // table are touched.
    const auto sendNothing = [](const ValueChange&) { return 0; };
    return runModeUpdate(mode, live.tx, live.rx, sendNothing, false);
}

const char* fieldWord(MacField field) { return core::macFieldWord(field); }

const char* fieldKey(MacField field) { return core::macFieldKey(field); }

}  // namespace kweave::fleet
