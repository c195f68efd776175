// The values the lists hold that the device table does not: typed, loaded
// from a mode, or left over from an Update that could not send them. A page
// that rebuilds its rows from the table keeps them this way.
#pragma once

#include <QHash>
#include <QString>
#include <QTableWidget>

#include <array>
#include <optional>
#include <vector>

#include "devicelink.h"

namespace kweave::scanpage {

// Per MAC, the cells (device ID, name, group ID) that differ from the table.
// When several rows name one device, the last row that differs wins, as it
// does when Update sends them one after the other.
using PendingEdits = QHash<QString, std::array<std::optional<QString>, 3>>;

// Rows whose MAC the table does not hold are no edits: Update cannot send
// them.
PendingEdits pendingEdits(const QTableWidget& list, const std::vector<DeviceEntry>& table);

// Writes the pending cells into the rows with their MAC.
void restorePendingEdits(QTableWidget& list, const PendingEdits& edits);

}  // namespace kweave::scanpage
