// Update: sends every name, group ID and device ID of the Tx and Rx lists
// that differs from the device database, matching rows to devices by MAC.
#pragma once

#include <QStringList>

class QTableWidget;

namespace kweave::scanpage {

// Runs on the GUI thread and blocks it for every exchange. The Tx rows go
// first, then the Rx rows; within a row the name, the group ID, then the
// device ID. A value sent successfully is written to the database; a failed
// one is not, so it stays pending and the next Update sends it again.
// Returns one line per value that could not be sent.
QStringList sendListChanges(QTableWidget& txList, QTableWidget& rxList);

}  // namespace kweave::scanpage
