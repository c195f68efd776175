// Update: sends every name, group ID and device ID of the Tx and Rx lists
// that differs from the device database, matching rows to devices by MAC.
//
// The work comes in three steps so that the exchanges can run on a task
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

using devicelist::DeviceListKind;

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
    // One line per value the device refused: it certainly did not take it.
    QStringList refused;
    // One line per value whose command got no valid answer: the device may
    // have taken it all the same.
    QStringList noAnswer;
    // One line per row whose MAC matched no device the scan found: nothing
    // was sent for it.
    QStringList absent;
    std::vector<NameShown> cutNames;

    // Some value did not certainly reach its device: it is still pending.
    bool failed() const { return !refused.isEmpty() || !noAnswer.isEmpty(); }
};

// What the warning after an Update says; empty when every row's values
// reached their devices.
QString updateWarningText(const ListSendResult& result);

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
// exchange.
ListSendResult sendListChanges(QTableWidget& txList, QTableWidget& rxList);

}  // namespace kweave::scanpage
