/*
 * Turns a mode into the by-MAC commands that would bring the scanned devices in line with it, and
 * records each one in a ModeUpdate. runModeUpdate runs one KindPass over the Tx rows and then one
 * over the Rx rows; both write into the same result and each works on its own copy of its scan
 * table. For every mode row, KindPass finds each entry whose formatted MAC equals the row's MAC
 * cell and compares name, group ID and device ID in that order. A value that differs becomes a
 * ValueChange handed to the sender, and a confirmed value is written back to the copy. The free
 * functions that follow read number cells, build and read name fields, and give each field its
 * words.
 */
#include "mode_update.h"

#include <climits>
#include <cstring>

#include "diagnostics.h"
#include "text_helpers.h"
#include "utf8.h"
#include "value_text.h"

namespace kweave::cli {
namespace {

// Column positions of a mode row as read through ModeRows::cellText.
enum Column { kDeviceIdColumn = 0, kNameColumn = 1, kGroupIdColumn = 2, kMacColumn = 3 };

// The lines the window prints while it compares, kept so that a --verbose
// run reads like the window's Update.
struct KindLines {
    int kind;
    const char* matchLine;  // printed for every matching entry, or nullptr
    const char* nameLine;
    const char* groupLine;
    const char* deviceIdLine;
    const char* nameError;
    const char* groupError;
    const char* deviceIdError;
};

// Each line takes the entry index for %d and a UTF-16 string for %S, which is why every caller
// passes a wide c_str().
const KindLines kTxLines{DeviceKindTx,
                         "000000 i :%d, strTxNameItem:%S change\n",
                         "111111 i :%d, strTxNameItem:%S change\n",
                         "i :%d, strTxChanelItem:%S change\n",
                         "i :%d, strTxDeviceIdItem:%S change\n",
                         "IptvTxSetDeviceName error!!!\n",
                         "IptvTxSetGroupId error!!!\n",
                         "IptvTxSetDeviceId error!!!\n"};
// Rx has no match line, so sendRow prints nothing on a match for a receiver.
const KindLines kRxLines{DeviceKindRx,
                         nullptr,
                         "i :%d, strRxNameItem:%S change\n",
                         "i :%d, strRxChanelItem:%S change\n",
                         "i :%d, strRxDeviceIdItem:%S change\n",
                         "IptvRxSetDeviceName error!!!\n",
                         "IptvRxSetGroupId error!!!\n",
                         "IptvRxSetDeviceId error!!!\n"};

std::u16string wide(const std::string& utf8) { return utf8ToUtf16(utf8); }

// Reads the whole fixed-size name field, so a field with no zero byte still converts within its
// bounds.
std::u16string entryNameWide(const DeviceEntry& entry) {
    return utf8ToWide(reinterpret_cast<const char*>(entry.name), kDeviceNameSize);
}

// Holds only references to its arguments, so it must not outlive the call that builds it;
// runModeUpdate builds a temporary and runs it at once.
class KindPass {
public:
    KindPass(const KindLines& lines, const ModeRows& rows, std::vector<DeviceEntry>& table, const ValueSender& send,
             bool writeDatabase, ModeUpdate& result)
        : lines_(lines), rows_(rows), table_(table), send_(send), writeDatabase_(writeDatabase), result_(result) {}

    void run() {
        // A row that matches no entry goes to result_.absent with its kind, MAC cell and name
        // cell, and nothing is sent for it.
        for (int row = 0; row < rows_.rowCount(); ++row) {
            const std::string mac = rows_.cellText(row, kMacColumn);
            bool matched = false;
            // Every entry with that MAC is treated, not only the first.
            for (size_t j = 0; j < table_.size(); ++j) {
                if (formatMac(table_[j].mac) != mac) continue;
                matched = true;
                sendRow(static_cast<int>(j), row);
            }
            if (!matched) result_.absent.push_back({lines_.kind, mac, rows_.cellText(row, kNameColumn)});
        }
    }

private:
    // Name, then group ID, then device ID; each compares with table_ as earlier confirmed sends
    // have left it.
    void sendRow(int j, int row) {
        const std::u16string name = wide(rows_.cellText(row, kNameColumn));
        if (lines_.matchLine) diagPrintf(lines_.matchLine, j, name.c_str());
        sendName(j, rows_.cellText(row, kNameColumn));
        sendGroupId(j, rows_.cellText(row, kGroupIdColumn));
        sendDeviceId(j, rows_.cellText(row, kDeviceIdColumn));
    }

    // oldText comes from the entry before the send, and device is the entry's current name field
    // read as text.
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

    // Sends the change; on success the copy takes the value (apply writes
    // it to the device table too, as the window does).
    bool deliver(ValueChange& c) {
        // The change is recorded whatever the sender returns, so a failed send still shows in
        // result_.changes with its nonzero sendResult.
        c.sendResult = send_(c);
        result_.changes.push_back(c);
        return c.sendResult == 0;
    }

    void commit(int j) {
        // Writes to the device table only for apply with the database on; the copy in table_ has
        // already taken the value before this runs.
        if (writeDatabase_) IptvUpdateDeviceInfo(lines_.kind, j, &table_[static_cast<size_t>(j)]);
    }

    void sendName(int j, const std::string& text) {
        DeviceEntry& entry = table_[static_cast<size_t>(j)];
        const std::u16string textWide = wide(text);
        const std::u16string heldWide = entryNameWide(entry);
        // Compared as UTF-16, so cell text and field are judged after the same conversion.
        if (textWide == heldWide) return;
        diagPrintf(lines_.nameLine, j, textWide.c_str());
        const NameBytes field = nameFieldOf(text);
        // A name too long for the field goes out cut, unless the cut form is
        // what the device already holds.
        const std::u16string sentWide = wide(nameFieldText(field));
        // If the cell is too long and its cut form equals what the device holds, nothing goes out,
        // though the diagnostic line above has already been printed.
        if (sentWide != textWide && sentWide == heldWide) return;
        ValueChange c = change(j, MacField::Name, nameFieldText(entry.name), text);
        c.name = field;
        if (!deliver(c)) {
            diagPrintf("%s", lines_.nameError);
            return;
        }
        std::memcpy(entry.name, field.data(), field.size());
        commit(j);
    }

    void sendGroupId(int j, const std::string& text) {
        DeviceEntry& entry = table_[static_cast<size_t>(j)];
        // Text against the decimal form of the stored value: a cell "05" differs from "5", so it
        // goes out, with number 5 read by readCellNumber, and the entry then holds 5.
        if (text == std::to_string(entry.groupId)) return;
        diagPrintf(lines_.groupLine, j, wide(text).c_str());
        ValueChange c = change(j, MacField::Group, std::to_string(entry.groupId), text);
        c.number = readCellNumber(text);
        if (!deliver(c)) {
            diagPrintf("%s", lines_.groupError);
            return;
        }
        // Keeps only the low 16 bits of the number read, so a cell of 70000 leaves 4464 in the
        // copy.
        entry.groupId = static_cast<uint16_t>(c.number);
        commit(j);
    }

    void sendDeviceId(int j, const std::string& text) {
        DeviceEntry& entry = table_[static_cast<size_t>(j)];
        if (text == std::to_string(entry.deviceId)) return;
        diagPrintf(lines_.deviceIdLine, j, wide(text).c_str());
        ValueChange c = change(j, MacField::Id, std::to_string(entry.deviceId), text);
        c.number = readCellNumber(text);
        if (!deliver(c)) {
            diagPrintf("%s", lines_.deviceIdError);
            return;
        }
        // Like the group ID, the copy keeps the number's low 16 bits.
        entry.deviceId = static_cast<uint16_t>(c.number);
        commit(j);
    }

    const KindLines& lines_;
    const ModeRows& rows_;
    std::vector<DeviceEntry>& table_;
    const ValueSender& send_;
    bool writeDatabase_;
    ModeUpdate& result_;
};

// The six characters isspace accepts in the C locale; readCellNumber skips them before the sign.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// tx and rx are taken by value so confirmed values can be written back without touching the
// caller's tables.
ModeUpdate runModeUpdate(const Mode& mode, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx,
                         const ValueSender& send, bool writeDatabase) {
    ModeUpdate result;
    KindPass(kTxLines, mode.tx, tx, send, writeDatabase, result).run();
    KindPass(kRxLines, mode.rx, rx, send, writeDatabase, result).run();
    return result;
}

// Skips leading blanks, takes one optional sign, then digits up to the first non-digit; "  42abc"
// gives 42, "-" or "" gives 0. The running value is held at INT_MAX + 1, so it cannot overflow
// however many digits follow, and the result is then clamped: "99999999999" gives INT_MAX,
// "-99999999999" gives INT_MIN.
int readCellNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;
    }
    if (negative) return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

NameBytes nameFieldOf(const std::string& text) {
    // Through the same conversion as the window, which also turns bytes
    // that are not UTF-8 into U+FFFD.
    const std::unique_ptr<char[]> utf8 = wideToUtf8(utf8ToUtf16(text));
    // strlen works because the converted buffer ends in a zero byte.
    size_t length = std::strlen(utf8.get());
    if (length > kDeviceNameSize) {
        length = kDeviceNameSize;
        // A continuation byte just past the cut means the last character
        // straddles it: drop that character whole.
        while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80) --length;
    }
    // Zero-filled, so a shorter name ends in zero bytes; a name of exactly kDeviceNameSize bytes
    // fills the field with no zero byte.
    NameBytes field{};
    std::memcpy(field.data(), utf8.get(), length);
    return field;
}

std::string nameFieldText(const uint8_t (&field)[kDeviceNameSize]) {
    return utf16ToUtf8(utf8ToWide(reinterpret_cast<const char*>(field), kDeviceNameSize));
}

std::string nameFieldText(const NameBytes& field) {
    return utf16ToUtf8(utf8ToWide(reinterpret_cast<const char*>(field.data()), kDeviceNameSize));
}

std::string sentText(const ValueChange& change) {
    switch (change.field) {
        case MacField::Name: return nameFieldText(change.name);
        // The cast keeps the low 16 bits: number -1 shows as 65535, 70000 as 4464.
        case MacField::Group: return std::to_string(static_cast<uint16_t>(change.number));
        // The cast keeps the low 8 bits: 300 shows as 44.
        case MacField::Id: return std::to_string(static_cast<uint8_t>(change.number));
    }
    // Reached only for a field value outside the three enumerators.
    return {};
}

const char* fieldWord(MacField field) {
    switch (field) {
        case MacField::Name: return "name";
        case MacField::Group: return "group ID";
        case MacField::Id: return "device ID";
    }
    return "";
}

// Camel-case counterparts of fieldWord's words, one for each field.
const char* fieldKey(MacField field) {
    switch (field) {
        case MacField::Name: return "name";
        case MacField::Group: return "groupId";
        case MacField::Id: return "deviceId";
    }
    return "";
}

}  // namespace kweave::cli
