/*
 * Compares list rows with copies of the device tables and sends, by MAC, each name, group ID and
 * device ID that differs. KindPass handles one kind's rows. runListUpdate runs a Tx pass and then
 * an Rx pass with real options. hasUnsentChanges runs the same passes without options, so a
 * difference is only counted and nothing is sent or printed. A confirmed value is copied into the
 * table copy, so a later row for the same MAC compares with it, and, when writeTable is set, into
 * the device table.
 */
#include "by_mac_update.h"

#include <cstring>

#include "decimal_text.h"
#include "diagnostics.h"
#include "utf8.h"

namespace kweave::core {
namespace {

// The lines the window has always printed while it compares; the command
// line prints them too under --verbose, so both runs read alike.
struct KindLines {
    // DeviceKindTx or DeviceKindRx; it is stored in every change, cut name and absent row of the
    // pass.
    int kind;
    const char* matchLine;  // printed for every matching entry, or nullptr
    const char* nameLine;
    const char* groupLine;
    const char* deviceIdLine;
    // The error lines are printed when the sender does not return 0.
    const char* nameError;
    const char* groupError;
    const char* deviceIdError;
};

// The %S lines are given the UTF-16 text of the cell with the entry's index.
const KindLines kTxLines{DeviceKindTx,
                         "000000 i :%d, strTxNameItem:%S change\n",
                         "111111 i :%d, strTxNameItem:%S change\n",
                         "i :%d, strTxChanelItem:%S change\n",
                         "i :%d, strTxDeviceIdItem:%S change\n",
                         "IptvTxSetDeviceName error!!!\n",
                         "IptvTxSetGroupId error!!!\n",
                         "IptvTxSetDeviceId error!!!\n"};

const KindLines kRxLines{DeviceKindRx,
                         nullptr,
                         "i :%d, strRxNameItem:%S change\n",
                         "i :%d, strRxChanelItem:%S change\n",
                         "i :%d, strRxDeviceIdItem:%S change\n",
                         "IptvRxSetDeviceName error!!!\n",
                         "IptvRxSetGroupId error!!!\n",
                         "IptvRxSetDeviceId error!!!\n"};

// One kind's pass over its rows. Without options it only finds out whether
// anything differs: it sends and prints nothing.
class KindPass {
public:
    // Holds references: the table, options and result must outlive the pass. Null options make it
    // a dry run.
    KindPass(const KindLines& lines, std::vector<DeviceEntry>& table, const ListUpdateOptions* options,
             ListUpdate& result)
        : lines_(lines), table_(table), options_(options), result_(result) {}

    void run(const std::vector<ListRow>& rows) {
        for (const ListRow& row : rows) {
            bool matched = false;
            // Every entry with that MAC is treated, not only the first.
            for (size_t j = 0; j < table_.size(); ++j) {
                // Matches on exact text, so the row's MAC cell must be written the way macText
                // formats it.
                if (macText(table_[j].mac) != row.mac) continue;
                matched = true;
                sendRow(static_cast<int>(j), row);
            }
            // An absent row is recorded in dry runs too.
            if (!matched) result_.absent.push_back({lines_.kind, row.mac, row.name});
        }
    }

    bool foundChange() const { return foundChange_; }

private:
    bool sending() const { return options_ != nullptr; }

    // Whether the value may go out now; counts it as a change either way.
    bool mayGo() {
        // Set before the sending check, so a dry run still reports the change.
        foundChange_ = true;
        // An empty keepGoing never stops the pass; once it returns false the remaining values are
        // counted but not sent.
        return sending() && (!options_->keepGoing || options_->keepGoing());
    }

    void sendRow(int j, const ListRow& row) {
        // Only Tx has a match line. Then name, group ID and device ID go out in that order.
        if (lines_.matchLine && sending()) diagPrintf(lines_.matchLine, j, utf8ToUtf16(row.name).c_str());
        sendName(j, row);
        sendGroupId(j, row.groupId);
        sendDeviceId(j, row.deviceId);
    }

    ValueChange change(int j, MacField field, std::string oldText, const std::string& newText) const {
        const DeviceEntry& entry = table_[static_cast<size_t>(j)];
        ValueChange c;
        c.kind = lines_.kind;
        c.entry = j;
        std::memcpy(c.mac.data(), entry.mac, c.mac.size());
        c.device = nameFieldText(entry.name);
        c.field = field;
        c.oldText = std::move(oldText);
        c.newText = newText;
        return c;
    }

    bool deliver(ValueChange& c) {
        // The change is recorded whatever the sender returned, so the result lists failed values
        // too.
        c.sendResult = options_->send(c);
        result_.changes.push_back(c);
        return c.sendResult == 0;
    }

    void commit(int j) {
        // Writes the whole entry at index j, with its name and both numbers.
        if (options_->writeTable) IptvUpdateDeviceInfo(lines_.kind, j, &table_[static_cast<size_t>(j)]);
    }

    void sendName(int j, const ListRow& row) {
        DeviceEntry& entry = table_[static_cast<size_t>(j)];
        const std::u16string text = utf8ToUtf16(row.name);
        const std::u16string held = nameFieldWide(entry.name);
        // Compares the UTF-16 forms, so a name that differs only in its encoding is not sent.
        if (text == held) return;
        const NameField field = nameField(std::u16string_view(text));
        // A name too long for the field goes out cut; unless the cut form is
        // what the device already holds.
        const std::u16string sent = nameFieldWide(field.data());
        // If the typed name is too long and its cut form is already on the device, nothing goes
        // out; when sending, the cut form is still reported so the row can show it.
        if (sent != text && sent == held) {
            if (sending()) {
                diagPrintf(lines_.nameLine, j, text.c_str());
                result_.cutNames.push_back({lines_.kind, row.mac, row.name, utf16ToUtf8(sent)});
            }
            return;
        }
        if (!mayGo()) return;
        diagPrintf(lines_.nameLine, j, text.c_str());
        ValueChange c = change(j, MacField::Name, nameFieldText(entry.name), row.name);
        c.name = field;
        // A failed send leaves the copy unchanged, so the next update tries the value again.
        if (!deliver(c)) {
            diagPrintf("%s", lines_.nameError);
            return;
        }
        std::memcpy(entry.name, field.data(), field.size());
        commit(j);
        // A cut name is reported only after the device confirmed it.
        if (sent != text) result_.cutNames.push_back({lines_.kind, row.mac, row.name, utf16ToUtf8(sent)});
    }

    void sendNumber(int j, MacField field, const std::string& text) {
        DeviceEntry& entry = table_[static_cast<size_t>(j)];
        uint16_t& held = field == MacField::Group ? entry.groupId : entry.deviceId;
        // Compares text, not numbers: a cell "012" against a held 12 differs from "12", so 12 is
        // sent again.
        if (text == std::to_string(held) || !mayGo()) return;
        diagPrintf(field == MacField::Group ? lines_.groupLine : lines_.deviceIdLine, j, utf8ToUtf16(text).c_str());
        ValueChange c = change(j, field, std::to_string(held), text);
        c.number = readDecimal(text);
        if (!deliver(c)) {
            diagPrintf("%s", field == MacField::Group ? lines_.groupError : lines_.deviceIdError);
            return;
        }
        // Stored as 16 bits: a cell "-1" reads as -1 and is held as 65535.
        held = static_cast<uint16_t>(c.number);
        commit(j);
    }

    void sendGroupId(int j, const std::string& text) { sendNumber(j, MacField::Group, text); }
    void sendDeviceId(int j, const std::string& text) { sendNumber(j, MacField::Id, text); }

    const KindLines& lines_;
    std::vector<DeviceEntry>& table_;
    const ListUpdateOptions* options_;
    ListUpdate& result_;
    bool foundChange_ = false;
};

}  // namespace

// Takes the family from kind and sends the field together with both value slots; sendByMac uses
// only the slot for that field.
int sendValueByMac(const ValueChange& change) {
    return sendByMac(change.kind == DeviceKindTx, change.field, change.name.data(), change.number, change.mac.data());
}

ListUpdate runListUpdate(const ListRows& rows, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx,
                         const ListUpdateOptions& options) {
    ListUpdate result;
    // Both passes add to the same result, with Tx entries first.
    KindPass(kTxLines, tx, &options, result).run(rows.tx);
    KindPass(kRxLines, rx, &options, result).run(rows.rx);
    return result;
}

// The tables come by value, so whatever a pass does to them never reaches the caller.
bool hasUnsentChanges(const ListRows& rows, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx) {
    ListUpdate ignored;
    KindPass txPass(kTxLines, tx, nullptr, ignored);
    txPass.run(rows.tx);
    // Stops after the Tx pass once it has found a change.
    if (txPass.foundChange()) return true;
    KindPass rxPass(kRxLines, rx, nullptr, ignored);
    rxPass.run(rows.rx);
    return rxPass.foundChange();
}

std::string sentText(const ValueChange& change) {
    switch (change.field) {
        case MacField::Name: return nameFieldText(change.name.data());
        // Cut to the 16 or 8 bits the value goes out as: a number of 70000 gives "4464" as a group
        // ID, and 300 gives "44" as an ID.
        case MacField::Group: return std::to_string(static_cast<uint16_t>(change.number));
        case MacField::Id: return std::to_string(static_cast<uint8_t>(change.number));
    }
    return {};
}

std::vector<DeviceEntry> copyDeviceTable(int kind) {
    DeviceArray table{};
    IptvGetDeviceArray(kind, &table);
    // Copies entryCount entries before the array is freed, so the vector owns its entries.
    std::vector<DeviceEntry> copy(table.items, table.items + table.entryCount);
    IptvFreeDeviceArray(&table);
    return copy;
}

}  // namespace kweave::core
