// What applying a mode sends: the core's by-MAC list update (the window's
// Update) run over the mode's rows and the devices the scan found. diff runs
// it with a sender that sends nothing; apply with one that sends.
#pragma once

#include <string>
#include <vector>

#include "by_mac_update.h"
#include "devicelink.h"
#include "mode_live.h"
#include "mode_rows.h"

namespace kweave::fleet {

using core::MacField;
using ValueChange = core::ValueChange;
using AbsentRow = core::AbsentRow;
using ModeUpdate = core::ListUpdate;
using ValueSender = core::ValueSender;

// Runs the update over copies of the scan's tables. A value the sender
// confirms is written to the copy (so a later row for the same device
// compares with it) and, with writeDatabase, to the device table as the
// window does. Prints the window's diagnostic lines.
ModeUpdate runModeUpdate(const Mode& mode, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx,
                         const ValueSender& send, bool writeDatabase);

// What applying the mode to the devices found would send; nothing is
// sent. Every value counts as confirmed: the diff is what apply sends when
// every device answers.
ModeUpdate diffMode(const Mode& mode, const LiveDevices& live);

// The mode's rows as the lists would show them after Select Mode.
core::ListRows listRowsOf(const Mode& mode);

const char* fieldWord(MacField field);  // "name", "group ID", "device ID"
const char* fieldKey(MacField field);   // "name", "groupId", "deviceId"

}  // namespace kweave::fleet
