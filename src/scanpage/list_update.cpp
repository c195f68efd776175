#include "list_update.h"

#include <QTableWidget>

#include "decimal_text.h"
#include "device_row.h"
#include "devicelink.h"
#include "diagnostics.h"
#include "editable_device_list.h"
#include "name_field.h"
#include "report_list.h"

namespace kweave::scanpage {
namespace {

// Every by-MAC command goes to the broadcast address; the MAC in the
// payload picks the device.
constexpr uint8_t kBroadcast[4] = {255, 255, 255, 255};

struct KindCommands {
    int kind;
    const char* label;
    int (*setName)(const uint8_t dest[4], const uint8_t name[32], const uint8_t mac[6]);
    int (*setGroupId)(const uint8_t dest[4], int groupId, const uint8_t mac[6]);
    int (*setDeviceId)(const uint8_t dest[4], int deviceId, const uint8_t mac[6]);
    const char* matchLine;  // printed for every matching entry, or nullptr
    const char* nameLine;
    const char* groupLine;
    const char* deviceIdLine;
    const char* nameError;
    const char* groupError;
    const char* deviceIdError;
};

const KindCommands kTx{DeviceKindTx,
                       "Tx",
                       IptvTxSetDeviceName,
                       IptvTxSetGroupId,
                       IptvTxSetDeviceId,
                       "000000 i :%d, strTxNameItem:%S change\n",
                       "111111 i :%d, strTxNameItem:%S change\n",
                       "i :%d, strTxChanelItem:%S change\n",
                       "i :%d, strTxDeviceIdItem:%S change\n",
                       "IptvTxSetDeviceName error!!!\n",
                       "IptvTxSetGroupId error!!!\n",
                       "IptvTxSetDeviceId error!!!\n"};

const KindCommands kRx{DeviceKindRx,
                       "Rx",
                       IptvRxSetDeviceName,
                       IptvRxSetGroupId,
                       IptvRxSetDeviceId,
                       nullptr,
                       "i :%d, strRxNameItem:%S change\n",
                       "i :%d, strRxChanelItem:%S change\n",
                       "i :%d, strRxDeviceIdItem:%S change\n",
                       "IptvRxSetDeviceName error!!!\n",
                       "IptvRxSetGroupId error!!!\n",
                       "IptvRxSetDeviceId error!!!\n"};

ListRow readRow(const QTableWidget& list, int row) {
    return ListRow{ui::reportText(list, row, kMacColumn), ui::reportText(list, row, kNameColumn),
                   ui::reportText(list, row, kGroupIdColumn), ui::reportText(list, row, kDeviceIdColumn)};
}

std::vector<ListRow> readRows(const QTableWidget& list) {
    std::vector<ListRow> rows;
    rows.reserve(static_cast<size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row)
        rows.push_back(readRow(list, row));
    return rows;
}

// One kind's pass over its rows. With send false it only finds out whether
// anything differs, and prints and sends nothing.
class KindPass {
public:
    KindPass(const KindCommands& commands, DeviceListKind listKind, ListSendResult& result, bool send,
             const std::function<bool()>& keepGoing)
        : commands_(commands), listKind_(listKind), result_(result), send_(send), keepGoing_(keepGoing) {
        IptvGetDeviceArray(commands_.kind, &copy_);
    }
    ~KindPass() { IptvFreeDeviceArray(&copy_); }
    KindPass(const KindPass&) = delete;
    KindPass& operator=(const KindPass&) = delete;

    void run(const std::vector<ListRow>& rows) {
        for (const ListRow& cells : rows) {
            // Every entry with that MAC is treated, not only the first.
            for (int j = 0; j < copy_.entryCount; ++j) {
                if (macText(copy_.items[j].mac) == cells.mac)
                    sendRow(j, cells);
            }
        }
    }

    bool foundChange() const { return foundChange_; }

private:
    // Whether the value may go out now; counts it as a change either way.
    bool mayGo() {
        foundChange_ = true;
        return send_ && (!keepGoing_ || keepGoing_());
    }

    void sendRow(int j, const ListRow& cells) {
        if (commands_.matchLine && send_)
            diagPrintf(commands_.matchLine, j, cells.name.utf16());
        sendName(j, cells);
        sendGroupId(j, cells.groupId);
        sendDeviceId(j, cells.deviceId);
    }

    void sendName(int j, const ListRow& cells) {
        DeviceEntry& entry = copy_.items[j];
        const QString& text = cells.name;
        if (text == nameFieldText(entry.name))
            return;
        const NameField field = nameField(text);
        // A name too long for the field goes out cut; unless the cut form is
        // what the device already holds.
        const QString sent = nameFieldText(field.data());
        if (sent != text && sent == nameFieldText(entry.name)) {
            if (send_) {
                diagPrintf(commands_.nameLine, j, text.utf16());
                result_.cutNames.push_back({listKind_, cells.mac, text, sent});
            }
            return;
        }
        if (!mayGo())
            return;
        diagPrintf(commands_.nameLine, j, text.utf16());
        if (commands_.setName(kBroadcast, field.data(), entry.mac) < 0) {
            diagPrintf("%s", commands_.nameError);
            fail(entry, QStringLiteral("name \"%1\"").arg(text));
            return;
        }
        std::copy(field.begin(), field.end(), entry.name);
        IptvUpdateDeviceInfo(commands_.kind, j, &entry);
        if (sent != text)
            result_.cutNames.push_back({listKind_, cells.mac, text, sent});
    }

    void sendGroupId(int j, const QString& text) {
        DeviceEntry& entry = copy_.items[j];
        if (text == QString::number(entry.groupId) || !mayGo())
            return;
        diagPrintf(commands_.groupLine, j, text.utf16());
        const int groupId = readDecimal(text);
        if (commands_.setGroupId(kBroadcast, groupId, entry.mac) < 0) {
            diagPrintf("%s", commands_.groupError);
            fail(entry, QStringLiteral("group ID %1").arg(text));
            return;
        }
        entry.groupId = static_cast<uint16_t>(groupId);
        IptvUpdateDeviceInfo(commands_.kind, j, &entry);
    }

    void sendDeviceId(int j, const QString& text) {
        DeviceEntry& entry = copy_.items[j];
        if (text == QString::number(entry.deviceId) || !mayGo())
            return;
        diagPrintf(commands_.deviceIdLine, j, text.utf16());
        const int deviceId = readDecimal(text);
        if (commands_.setDeviceId(kBroadcast, deviceId, entry.mac) < 0) {
            diagPrintf("%s", commands_.deviceIdError);
            fail(entry, QStringLiteral("device ID %1").arg(text));
            return;
        }
        entry.deviceId = static_cast<uint16_t>(deviceId);
        IptvUpdateDeviceInfo(commands_.kind, j, &entry);
    }

    // The warning has room for little text: the name the operator knows
    // the device by (its MAC when it has none) and the value.
    void fail(const DeviceEntry& entry, const QString& value) {
        QString device = nameFieldText(entry.name);
        if (device.isEmpty())
            device = QStringLiteral("%1 %2").arg(QLatin1String(commands_.label), macText(entry.mac));
        result_.failures.append(QStringLiteral("%1: %2").arg(device, value));
    }

    const KindCommands& commands_;
    DeviceListKind listKind_;
    ListSendResult& result_;
    bool send_;
    const std::function<bool()>& keepGoing_;
    bool foundChange_ = false;
    DeviceArray copy_;
};

bool passBoth(const ListRows& rows, ListSendResult& result, bool send, const std::function<bool()>& keepGoing) {
    KindPass tx(kTx, DeviceListKind::Tx, result, send, keepGoing);
    tx.run(rows.tx);
    if (!send && tx.foundChange())
        return true;
    KindPass rx(kRx, DeviceListKind::Rx, result, send, keepGoing);
    rx.run(rows.rx);
    return tx.foundChange() || rx.foundChange();
}

void showSentNamesIn(QTableWidget& list, DeviceListKind kind, const std::vector<NameShown>& names) {
    for (const NameShown& name : names) {
        if (name.kind != kind)
            continue;
        for (int row = 0; row < list.rowCount(); ++row) {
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
    ListSendResult result;
    passBoth(rows, result, true, keepGoing);
    return result;
}

bool hasUnsentChanges(const ListRows& rows) {
    ListSendResult ignored;
    return passBoth(rows, ignored, false, {});
}

void showSentNames(QTableWidget& txList, QTableWidget& rxList, const std::vector<NameShown>& names) {
    showSentNamesIn(txList, DeviceListKind::Tx, names);
    showSentNamesIn(rxList, DeviceListKind::Rx, names);
}

QStringList sendListChanges(QTableWidget& txList, QTableWidget& rxList) {
    ListSendResult result = sendListRows(readListRows(txList, rxList));
    showSentNames(txList, rxList, result.cutNames);
    return result.failures;
}

}  // namespace kweave::scanpage
