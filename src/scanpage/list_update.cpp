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

struct RowCells {
    QString mac;
    QString name;
    QString groupId;
    QString deviceId;
};

RowCells readRow(const QTableWidget& list, int row) {
    return RowCells{ui::reportText(list, row, kMacColumn), ui::reportText(list, row, kNameColumn),
                    ui::reportText(list, row, kGroupIdColumn), ui::reportText(list, row, kDeviceIdColumn)};
}

class KindPass {
public:
    KindPass(const KindCommands& commands, QTableWidget& list, QStringList& failures)
        : commands_(commands), list_(list), failures_(failures) {
        IptvGetDeviceArray(commands_.kind, &copy_);
    }
    ~KindPass() { IptvFreeDeviceArray(&copy_); }
    KindPass(const KindPass&) = delete;
    KindPass& operator=(const KindPass&) = delete;

    void run() {
        for (int row = 0; row < list_.rowCount(); ++row) {
            const RowCells cells = readRow(list_, row);
            // Every entry with that MAC is treated, not only the first.
            for (int j = 0; j < copy_.entryCount; ++j) {
                if (macText(copy_.items[j].mac) == cells.mac)
                    sendRow(row, j, cells);
            }
        }
    }

private:
    void sendRow(int row, int j, const RowCells& cells) {
        if (commands_.matchLine)
            diagPrintf(commands_.matchLine, j, cells.name.utf16());
        sendName(row, j, cells.name);
        sendGroupId(j, cells.groupId);
        sendDeviceId(j, cells.deviceId);
    }

    void sendName(int row, int j, const QString& text) {
        DeviceEntry& entry = copy_.items[j];
        if (text == nameFieldText(entry.name))
            return;
        diagPrintf(commands_.nameLine, j, text.utf16());
        const NameField field = nameField(text);
        // A name too long for the field goes out cut; unless the cut form is
        // what the device already holds.
        const QString sent = nameFieldText(field.data());
        if (sent != text && sent == nameFieldText(entry.name)) {
            ui::setReportText(list_, row, kNameColumn, sent);
            return;
        }
        if (commands_.setName(kBroadcast, field.data(), entry.mac) < 0) {
            diagPrintf("%s", commands_.nameError);
            fail(entry, QStringLiteral("name \"%1\"").arg(text));
            return;
        }
        std::copy(field.begin(), field.end(), entry.name);
        IptvUpdateDeviceInfo(commands_.kind, j, &entry);
        // The list shows what the device now holds.
        if (sent != text)
            ui::setReportText(list_, row, kNameColumn, sent);
    }

    void sendGroupId(int j, const QString& text) {
        DeviceEntry& entry = copy_.items[j];
        if (text == QString::number(entry.groupId))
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
        if (text == QString::number(entry.deviceId))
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
        failures_.append(QStringLiteral("%1: %2").arg(device, value));
    }

    const KindCommands& commands_;
    QTableWidget& list_;
    QStringList& failures_;
    DeviceArray copy_;
};

}  // namespace

QStringList sendListChanges(QTableWidget& txList, QTableWidget& rxList) {
    QStringList failures;
    KindPass(kTx, txList, failures).run();
    KindPass(kRx, rxList, failures).run();
    return failures;
}

}  // namespace kweave::scanpage
