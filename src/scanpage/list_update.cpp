/*
 * Runs the by-MAC update between the Tx and Rx tables and the device database. readRows copies
 * each table's MAC, name, group ID and device ID cells into UTF-8 ListRows. sendListRows hands
 * those rows, with fresh copies of both database tables, to core::runListUpdate and turns the
 * outcome into failure lines and cut names. showSentNamesIn writes the device's form of each cut
 * name back into the matching rows. sendListChanges chains the three steps on the calling thread.
 */
#include "list_update.h"

#include <QTableWidget>

#include "device_row.h"
#include "devicelink.h"
#include "editable_device_list.h"
#include "report_list.h"

namespace kweave::scanpage {
namespace {

std::string cellText(const QTableWidget& list, int row, int column) {
    return ui::reportText(list, row, column).toStdString();
}

std::vector<ListRow> readRows(const QTableWidget& list) {
    std::vector<ListRow> rows;
    rows.reserve(static_cast<size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        rows.push_back({cellText(list, row, kMacColumn), cellText(list, row, kNameColumn),
                        cellText(list, row, kGroupIdColumn), cellText(list, row, kDeviceIdColumn)});
    }
    return rows;
}

// The warning has room for little text: the name the operator knows the
// device by (its MAC when it has none) and the value.
QString failureLine(const core::ValueChange& change) {
    // A change with no device name is labelled by its kind ("Tx" or "Rx") followed by its MAC
    // text, so the line still identifies the device.
    QString device = QString::fromStdString(change.device);
    if (device.isEmpty()) {
        device = QStringLiteral("%1 %2").arg(change.kind == DeviceKindTx ? QStringLiteral("Tx") : QStringLiteral("Rx"),
                                             QString::fromStdString(core::macText(change.mac.data())));
    }
    const QString text = QString::fromStdString(change.newText);
    switch (change.field) {
        case core::MacField::Name: return QStringLiteral("%1: name \"%2\"").arg(device, text);
        case core::MacField::Group: return QStringLiteral("%1: group ID %2").arg(device, text);
        case core::MacField::Id: return QStringLiteral("%1: device ID %2").arg(device, text);
    }
    // Reached only for a field value outside the three handled ones, which yields an empty line.
    return {};
}

void showSentNamesIn(QTableWidget& list, DeviceListKind kind, const std::vector<NameShown>& names) {
    for (const NameShown& name : names) {
        if (name.kind != kind)
            continue;
        for (int row = 0; row < list.rowCount(); ++row) {
            // A cell is rewritten only while both its MAC and its name still equal what was sent,
            // so a name edited again since the read is left alone. The kind filter keeps Tx names
            // out of the Rx list and the reverse.
            if (ui::reportText(list, row, kMacColumn) == name.mac &&
                ui::reportText(list, row, kNameColumn) == name.typed)
                ui::setReportText(list, row, kNameColumn, name.shown);
        }
    }
}

}  // namespace

ListRows readListRows(const QTableWidget& txList, const QTableWidget& rxList) {
    return ListRows{readRows(txList), readRows(rxList)};
}

ListSendResult sendListRows(const ListRows& rows, const std::function<bool()>& keepGoing) {
    core::ListUpdateOptions options;
    options.keepGoing = keepGoing;
    // The database tables are copied at send time, so the rows are compared with the database as
    // it stands when sending runs, not when the rows were read.
    const core::ListUpdate update = core::runListUpdate(rows, core::copyDeviceTable(DeviceKindTx),
                                                        core::copyDeviceTable(DeviceKindRx), options);
    ListSendResult result;
    for (const core::ValueChange& change : update.changes) {
        // Any nonzero sendResult counts as a failure and adds exactly one line; successful values
        // add nothing.
        if (change.sendResult != 0)
            result.failures.append(failureLine(change));
    }
    for (const core::CutName& name : update.cutNames) {
        result.cutNames.push_back({name.kind == DeviceKindTx ? DeviceListKind::Tx : DeviceListKind::Rx,
                                   QString::fromStdString(name.mac), QString::fromStdString(name.typed),
                                   QString::fromStdString(name.shown)});
    }
    return result;
}

bool hasUnsentChanges(const ListRows& rows) {
    return core::hasUnsentChanges(rows, core::copyDeviceTable(DeviceKindTx), core::copyDeviceTable(DeviceKindRx));
}

void showSentNames(QTableWidget& txList, QTableWidget& rxList, const std::vector<NameShown>& names) {
    showSentNamesIn(txList, DeviceListKind::Tx, names);
    showSentNamesIn(rxList, DeviceListKind::Rx, names);
}

QStringList sendListChanges(QTableWidget& txList, QTableWidget& rxList) {
    ListSendResult result = sendListRows(readListRows(txList, rxList));
    // Names are applied only after every value has been sent, and only those the core reports as
    // cut.
    showSentNames(txList, rxList, result.cutNames);
    return result.failures;
}

}  // namespace kweave::scanpage
