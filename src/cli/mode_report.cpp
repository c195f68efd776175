/*
 * Turns the results of the mode commands into plain text: the list of modes, one mode's rows, the
 * values a diff would send, and the per-device outcome of an apply. Each function fills a
 * TextTable and passes it to renderTable along with the aligned flag. changeText and
 * outcomeDetails produce the wording for each changed value, which the diff and apply tables
 * share.
 */
#include "mode_report.h"

#include "mac_text.h"
#include "mode_report_json.h"
#include "text_table.h"

namespace kweave::cli {
namespace {

using namespace kweave::fleet;

constexpr const char* kArrow = " \xE2\x86\x92 ";  // " → "

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Only names are put in quotes, so a name with spaces or an empty name stays readable, while MACs
// and numbers appear bare.
std::string shown(MacField field, const std::string& text) { return field == MacField::Name ? quoted(text) : text; }

// "old → new", with what really goes out where the mode's text does not
// (a name cut to the field, a number that is not written plainly or does
// not fit the command).
std::string changeText(const ValueChange& change) {
    // When sentText differs from the mode's new text, a note is added with what actually goes out.
    // Example: name "A" → "B…" (cut to fit 32 bytes: "B…").
    std::string text = shown(change.field, change.oldText) + kArrow + shown(change.field, change.newText);
    const std::string sent = sentText(change);
    if (sent != change.newText) {
        text += change.field == MacField::Name ? " (cut to fit 32 bytes: " + quoted(sent) + ")"
                                               : " (sent as " + sent + ")";
    }
    return text;
}

// An absent device gets only that phrase. Otherwise each value reads "field old → new", joined by
// "; ". A value that did not take adds its problems after a colon, for example: name "A" → "B": no
// reply to the set, reads back "A".
std::string outcomeDetails(const DeviceOutcome& device) {
    if (device.result == DeviceResult::Absent) return "not found by the scan";
    std::string details;
    for (const ValueOutcome& value : device.values) {
        if (!details.empty()) details += "; ";
        const ValueChange& c = value.change;
        details += std::string(fieldWord(c.field)) + " " + changeText(c);
        if (value.took) continue;
        std::string problems;
        if (c.sendResult != 0) problems = "no reply to the set";
        if (!value.readBack) problems += std::string(problems.empty() ? "" : ", ") + "could not be read back";
        else if (!value.took || c.sendResult != 0)
            problems += std::string(problems.empty() ? "" : ", ") + "reads back " + shown(c.field, value.readText);
        details += ": " + problems;
    }
    return details;
}

}  // namespace

std::string modeListText(const std::vector<ModeListing>& modes, bool aligned) {
    // An empty list gives one line and no table, so no header row is printed.
    if (modes.empty()) return "no modes\n";
    TextTable table{{"NAME", "TX", "RX"}, {}};
    for (const ModeListing& mode : modes)
        table.rows.push_back({mode.name, std::to_string(mode.txRows), std::to_string(mode.rxRows)});
    return renderTable(table, aligned);
}

std::string modeShowText(const Mode& mode, bool aligned) {
    // The same word is used for one and for many, giving "1 Tx" and "2 Tx". The table is left out
    // when both lists are empty.
    std::string out = "mode " + quoted(mode.name) + ": " + plural(mode.tx.rowCount(), "Tx", "Tx") + ", " +
                      plural(mode.rx.rowCount(), "Rx", "Rx") + "\n";
    TextTable table{{"KIND", "DEVICE ID", "NAME", "GROUP ID", "MAC"}, {}};
    for (const auto& [kind, rows] : {std::pair{"Tx", &mode.tx}, std::pair{"Rx", &mode.rx}}) {
        for (const ModeRow& row : rows->rows()) table.rows.push_back({kind, row[0], row[1], row[2], row[3]});
    }
    if (!table.rows.empty()) out += renderTable(table, aligned);
    return out;
}

std::string modeDiffText(const std::string& mode, const ModeUpdate& update, bool aligned) {
    std::string out = "mode " + quoted(mode) + ": ";
    if (update.changes.empty()) {
        out += "nothing to change";
    } else {
        // Counts a new device whenever a change's kind or MAC differs from the change before it.
        // Changes for one device therefore have to be adjacent; the order A, A, B counts 2
        // devices.
        int devices = 0;
        for (size_t i = 0; i < update.changes.size(); ++i) {
            const ValueChange& c = update.changes[i];
            const bool first = i == 0 || update.changes[i - 1].kind != c.kind || update.changes[i - 1].mac != c.mac;
            devices += first ? 1 : 0;
        }
        out += plural(static_cast<int>(update.changes.size()), "value", "values") + " to send to " +
               plural(devices, "device", "devices");
    }
    // Rows that matched no scanned device are counted in the headline and then listed in their own
    // table below the changes.
    if (!update.absent.empty())
        out += "; " + plural(static_cast<int>(update.absent.size()), "row matches", "rows match") +
               " no device found by the scan";
    out += "\n";
    if (!update.changes.empty()) {
        TextTable table{{"KIND", "MAC", "DEVICE", "VALUE", "CHANGE"}, {}};
        for (const ValueChange& c : update.changes)
            table.rows.push_back(
                {kindLabel(c.kind), core::macText(c.mac.data()), c.device, fieldWord(c.field), changeText(c)});
        out += renderTable(table, aligned);
    }
    if (!update.absent.empty()) {
        out += "not found by the scan (nothing is sent to these):\n";
        TextTable table{{"KIND", "MAC", "NAME"}, {}};
        for (const AbsentRow& row : update.absent) table.rows.push_back({kindLabel(row.kind), row.mac, row.name});
        out += renderTable(table, aligned);
    }
    return out;
}

// The outcome table comes first, then one summary line with four counts. The summary is printed
// even when no device was reported.
std::string modeApplyText(const ApplyReport& report, bool aligned) {
    std::string out;
    if (!report.devices.empty()) {
        TextTable table{{"KIND", "MAC", "DEVICE", "RESULT", "DETAILS"}, {}};
        for (const DeviceOutcome& device : report.devices)
            table.rows.push_back(
                {kindLabel(device.kind), device.mac, device.device, resultWord(device.result), outcomeDetails(device)});
        out += renderTable(table, aligned);
    }
    out += "mode " + quoted(report.mode) + ": " + std::to_string(report.count(DeviceResult::Took)) + " took, " +
           std::to_string(report.count(DeviceResult::Failed)) + " failed, " +
           std::to_string(report.count(DeviceResult::Unchanged)) + " unchanged, " +
           std::to_string(report.count(DeviceResult::Absent)) + " absent\n";
    return out;
}

}  // namespace kweave::cli
