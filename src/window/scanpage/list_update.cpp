/*
 * Bridges the scan page's Tx and Rx tables and the core list update. It reads each row's MAC,
 * name, group ID and device ID as strings, and lets core::runListUpdate compare them with copies
 * of the device tables and send the differences. It turns the outcome into warning lines,
 * separating refused values from unanswered ones by a flag recorded at each send. Rows the scan
 * did not find get lines of their own. Names reported back as cut replace the typed text in rows
 * still showing it.
 */
#include "list_update.h"

#include <QTableWidget>

#include "device_row.h"
#include "devicelink.h"
#include "editable_device_list.h"
#include "reply_failure.h"
#include "report_list.h"

namespace kweave::scanpage {

using namespace devicelist::columns;

namespace {

std::string cellText(const QTableWidget& list, int row, int column) {
    return ui::reportText(list, row, column).toStdString();
}

// The cells are read in the order MAC, name, group ID, device ID, which is the order ListRow is
// initialised in.
std::vector<ListRow> readRows(const QTableWidget& list) {
    std::vector<ListRow> rows;
    rows.reserve(static_cast<size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        rows.push_back({cellText(list, row, kMacColumn), cellText(list, row, kNameColumn),
                        cellText(list, row, kGroupIdColumn), cellText(list, row, kDeviceIdColumn)});
    }
    return rows;
}

QString kindWord(int kind) { return kind == DeviceKindTx ? QStringLiteral("Tx") : QStringLiteral("Rx"); }

// The warning has room for little text: the name the operator knows the
// device by (its MAC when it has none) and the value.
QString failureLine(const core::ValueChange& change) {
    QString device = QString::fromStdString(change.device);
    // A device without a name reads as the kind word and its MAC, e.g. "Rx <mac>", with the MAC in
    // core::macText form.
    if (device.isEmpty()) {
        device = QStringLiteral("%1 %2").arg(kindWord(change.kind),
                                             QString::fromStdString(core::macText(change.mac.data())));
    }
    const QString text = QString::fromStdString(change.newText);
    // Only names are quoted, e.g. Tx Hall: <field word> "Lobby", while other fields show the bare
    // value.
    const QString value = change.field == core::MacField::Name ? QStringLiteral("\"%1\"").arg(text) : text;
    return QStringLiteral("%1: %2 %3").arg(device, QString::fromLatin1(core::macFieldWord(change.field)), value);
}

// A row of a mode naming a device that is not on the network (or was not
// found by the last scan): its name from the row and its MAC.
QString absentLine(const core::AbsentRow& row) {
    const QString mac = QString::fromStdString(row.mac);
    const QString name = QString::fromStdString(row.name);
    // With a name: Lobby (Tx <mac>): not found by the scan. With an empty name: Tx <mac>: not
    // found by the scan.
    return name.isEmpty() ? QStringLiteral("%1 %2: not found by the scan").arg(kindWord(row.kind), mac)
                          : QStringLiteral("%1 (%2 %3): not found by the scan").arg(name, kindWord(row.kind), mac);
}

void showSentNamesIn(QTableWidget& list, DeviceListKind kind, const std::vector<NameShown>& names) {
    for (const NameShown& name : names) {
        if (name.kind != kind) continue;
        for (int row = 0; row < list.rowCount(); ++row) {
            // Rows are matched on both the MAC and the typed name, so a row retyped since it was
            // read keeps the operator's newer text.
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
    // Whether each failed value was refused, asked right after its command
    // on the thread that ran it; in the order the values were tried.
    std::vector<bool> refusedInOrder;
    // The lambda captures refusedInOrder by reference, and runListUpdate returns before the vector
    // is read below. lastCommandRefused is asked straight after each send, on the thread that sent
    // it, so it still describes that command.
    options.send = [&refusedInOrder](const core::ValueChange& change) {
        const int sent = core::sendValueByMac(change);
        // A zero result records false, because only a failed send can be refused.
        refusedInOrder.push_back(sent != 0 && core::lastCommandRefused());
        return sent;
    };
    const core::ListUpdate update = core::runListUpdate(rows, core::copyDeviceTable(DeviceKindTx),
                                                        core::copyDeviceTable(DeviceKindRx), options);
    ListSendResult result;
    for (size_t i = 0; i < update.changes.size(); ++i) {
        const core::ValueChange& change = update.changes[i];
        if (change.sendResult == 0) continue;
        // The i < size test keeps a change without a recorded flag from reading past the vector.
        // Such a change, or one whose flag is false, goes to noAnswer with core::kNoAnswerText
        // appended.
        if (i < refusedInOrder.size() && refusedInOrder[i]) result.refused.append(failureLine(change));
        else
            result.noAnswer.append(failureLine(change) + QStringLiteral(": ") + QString::fromUtf8(core::kNoAnswerText));
    }
    for (const core::AbsentRow& row : update.absent) result.absent.append(absentLine(row));
    for (const core::CutName& name : update.cutNames) {
        result.cutNames.push_back({name.kind == DeviceKindTx ? DeviceListKind::Tx : DeviceListKind::Rx,
                                   QString::fromStdString(name.mac), QString::fromStdString(name.typed),
                                   QString::fromStdString(name.shown)});
    }
    return result;
}

bool hasUnsentChanges(const ListRows& rows) {
    // Compares only and sends nothing, using fresh copies of both device tables.
    return core::hasUnsentChanges(rows, core::copyDeviceTable(DeviceKindTx), core::copyDeviceTable(DeviceKindRx));
}

void showSentNames(QTableWidget& txList, QTableWidget& rxList, const std::vector<NameShown>& names) {
    showSentNamesIn(txList, DeviceListKind::Tx, names);
    showSentNamesIn(rxList, DeviceListKind::Rx, names);
}

QString updateWarningText(const ListSendResult& result) {
    QStringList paragraphs;
    // Refused and absent lines share one "Not sent:" paragraph, and unanswered lines form a second
    // one. For example, one refused line and nothing else gives "Not sent:\n<line>", and an
    // all-empty result gives an empty string.
    const QStringList notSent = result.refused + result.absent;
    if (!notSent.isEmpty()) paragraphs.append(QStringLiteral("Not sent:\n") + notSent.join(QLatin1Char('\n')));
    if (!result.noAnswer.isEmpty()) paragraphs.append(result.noAnswer.join(QLatin1Char('\n')));
    return paragraphs.join(QStringLiteral("\n\n"));
}

ListSendResult sendListChanges(QTableWidget& txList, QTableWidget& rxList) {
    ListSendResult result = sendListRows(readListRows(txList, rxList));
    // Cut names are written back into the same tables the rows were read from, once the send has
    // finished.
    showSentNames(txList, rxList, result.cutNames);
    return result;
}

}  // namespace kweave::scanpage
