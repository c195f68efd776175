// What applying a mode sends: the scan page's Update, without the page.
// Every row of the mode is matched to the devices found by the scan by its
// MAC text; each name, group ID and device ID that differs from what the
// device reported goes out as one by-MAC command, Tx rows before Rx rows,
// within a row name, group ID, device ID, with the same comparisons, the
// same forgiving reading of numbers and the same cut of long names as the
// window. diff runs it with a sender that sends nothing; apply with one that
// sends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "by_mac_send.h"
#include "devicelink.h"
#include "mode_file.h"

namespace kweave::cli {

using NameBytes = std::array<uint8_t, kDeviceNameSize>;

struct ValueChange {
    int kind = DeviceKindRx;  // DeviceKindTx or DeviceKindRx
    int entry = 0;            // index in the scan's table of that kind
    std::array<uint8_t, 6> mac{};
    std::string device;  // the device's name as the scan found it
    MacField field = MacField::Name;
    std::string oldText;  // the device's value as the lists show it
    std::string newText;  // the mode's cell
    NameBytes name{};     // Name: the field that goes out
    int number = 0;       // GroupId, DeviceId: the cell read as a number
    int sendResult = 0;   // what the sender returned (0 = confirmed)
};

// A mode row that matched no device found by the scan.
struct AbsentRow {
    int kind = DeviceKindRx;
    std::string mac;
    std::string name;
};

struct ModeUpdate {
    std::vector<ValueChange> changes;
    std::vector<AbsentRow> absent;
};

// Sends one value; 0 when the device confirmed it.
using ValueSender = std::function<int(const ValueChange&)>;

// Runs the Update over copies of the scan's tables. A value the sender
// confirms is written to the copy (so a later row for the same device
// compares with it) and, with writeDatabase, to the device table as the
// window does. Prints the window's diagnostic lines.
ModeUpdate runModeUpdate(const Mode& mode, std::vector<DeviceEntry> tx, std::vector<DeviceEntry> rx,
                         const ValueSender& send, bool writeDatabase);

// The value as it goes on the wire, as text: the name field up to its
// first zero byte, or the number cut to the command's 16 or 8 bits.
std::string sentText(const ValueChange& change);
// The cell read the way Update reads numbers (see readCellNumber).
int readCellNumber(const std::string& text);
// The cut name field for a name cell (UTF-8), as Update builds it.
NameBytes nameFieldOf(const std::string& text);
// The text of a name field up to its first zero byte.
std::string nameFieldText(const uint8_t (&field)[kDeviceNameSize]);
std::string nameFieldText(const NameBytes& field);

const char* fieldWord(MacField field);  // "name", "group ID", "device ID"
const char* fieldKey(MacField field);   // "name", "groupId", "deviceId"

}  // namespace kweave::cli
