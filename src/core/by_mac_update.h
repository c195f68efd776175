// The by-MAC list update: what the scan page's Update, Select Mode followed
// by Update, and applying a mode from the command line all send.
//
// Each row (cells as the lists show them: MAC, name, group ID, device ID) is
// matched by its MAC text to every device of its kind in a copy of the device
// table. Each name, group ID and device ID that differs from the device's
// goes out as one by-MAC command: Tx rows before Rx rows, within a row the
// name, the group ID, then the device ID. A number is read the forgiving way
// (readDecimal) and a long name is cut to its field (nameField). A value the
// sender confirms is written to the copy, so a later row for the same device
// compares with it, and to the device table; a failed one is not, so the
// next update sends it again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "by_mac_send.h"
#include "devicelink.h"
#include "mac_text.h"
#include "name_field.h"

namespace kweave::core {

// The four cells of one list row, as UTF-8 text.
struct ListRow {
    std::string mac;
    std::string name;
    std::string groupId;
    std::string deviceId;
    bool operator==(const ListRow&) const = default;
};

struct ListRows {
    std::vector<ListRow> tx;
    std::vector<ListRow> rx;
    bool operator==(const ListRows&) const = default;
};

// One value the update sent (or, with a sender that sends nothing, would).
struct ValueChange {
    int kind = DeviceKindRx;  // DeviceKindTx or DeviceKindRx
    int entry = 0;            // index in the table copy of that kind
    MacBytes mac{};
    std::string device;  // the device's name when the value went out
    MacField field = MacField::Name;
    std::string oldText;  // the device's value as the lists show it
    std::string newText;  // the row's cell
    NameField name{};     // Name: the field that goes out
    int number = 0;       // Group, Id: the cell read as a number
    int sendResult = 0;   // what the sender returned (0 = confirmed)
};

// A name too long for its field: the device now holds the cut form, which
// the row should show instead of the typed one.
struct CutName {
    int kind = DeviceKindRx;
    std::string mac;    // the row's MAC cell
    std::string typed;  // the row's name cell
    std::string shown;  // the cut name
};

// A row whose MAC matched no device of its kind.
struct AbsentRow {
    int kind = DeviceKindRx;
    std::string mac;
    std::string name;
};

struct ListUpdate {
    std::vector<ValueChange> changes;  // in the order they were tried
    std::vector<CutName> cutNames;
    std::vector<AbsentRow> absent;
};

// Sends one value; 0 when the device confirmed it.
using ValueSender = std::function<int(const ValueChange&)>;

// The sender that really sends: one by-MAC command to the broadcast address.
int sendValueByMac(const ValueChange& change);

struct ListUpdateOptions {
    ValueSender send = sendValueByMac;
    // Asked before every value; once it fails nothing more is sent.
    std::function<bool()> keepGoing;
    // Whether confirmed values are written to the device table too.
    bool writeTable = true;
};

// Runs the update over copies of the tables (see copyDeviceTable) and prints
// the diagnostic lines of the window's Update.
ListUpdate runListUpdate(const ListRows& rows, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx,
                         const ListUpdateOptions& options = {});

// Whether runListUpdate would send anything now; sends and prints nothing.
bool hasUnsentChanges(const ListRows& rows, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx);

// The value as it goes on the wire, as text: the name field up to its first
// zero byte, or the number cut to the command's 16 or 8 bits.
std::string sentText(const ValueChange& change);

// The device table of kind as it is now.
std::vector<DeviceEntry> copyDeviceTable(int kind);

}  // namespace kweave::core
