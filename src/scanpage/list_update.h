// Update: sends every name, group ID and device ID of the Tx and Rx lists
// that differs from the device database, matching rows to devices by MAC.
//
// The work comes in three steps so that the exchanges can run on a worker
// while the window stays alive: the rows are read on the GUI thread, sent
// from any thread, and what the lists must show afterwards is applied on the
// GUI thread again.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "by_mac_update.h"
#include "device_row.h"

class QTableWidget;

namespace kweave::scanpage {

// The rows are read as UTF-8 text; the rule itself is the core's.
using ListRow = core::ListRow;
using ListRows = core::ListRows;

// A name that went out cut to fit the device's field: the list shows what
// the device now holds.
struct NameShown {
    DeviceListKind kind;
    QString mac;
    QString typed;
    QString shown;
};

struct ListSendResult {
    QStringList failures;  // one line per value that could not be sent
    std::vector<NameShown> cutNames;
};

// GUI thread: the rows of both lists.
ListRows readListRows(const QTableWidget& txList, const QTableWidget& rxList);

// Any thread. The core's by-MAC list update (core::runListUpdate) over the
// device database, one exchange at a time. keepGoing is asked before every
// value; once it fails, nothing more is sent.
ListSendResult sendListRows(const ListRows& rows, const std::function<bool()>& keepGoing = {});

// Whether sendListRows would send anything now (nothing is sent).
bool hasUnsentChanges(const ListRows& rows);

// GUI thread: the name cells of rows that still show the typed text take
// the form the device holds.
void showSentNames(QTableWidget& txList, QTableWidget& rxList, const std::vector<NameShown>& names);

// All three steps on the calling thread, which they block for every
// exchange. Returns the failure lines.
QStringList sendListChanges(QTableWidget& txList, QTableWidget& rxList);

}  // namespace kweave::scanpage
