#include "mode_report_json.h"

#include "json_text.h"
#include "mac_text.h"
#include "utf8.h"
#include "value_text.h"

namespace kweave::cli {
namespace {

constexpr const char* kArrow = " \xE2\x86\x92 ";  // " → "

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string shown(MacField field, const std::string& text) { return field == MacField::Name ? quoted(text) : text; }

// "old → new", with what really goes out where the mode's text does not
// (a name cut to the field, a number that is not written plainly or does
// not fit the command).
std::string changeText(const ValueChange& change) {
    std::string text = shown(change.field, change.oldText) + kArrow + shown(change.field, change.newText);
    const std::string sent = sentText(change);
    if (sent != change.newText) {
        text += change.field == MacField::Name ? " (cut to fit 32 bytes: " + quoted(sent) + ")"
                                                : " (sent as " + sent + ")";
    }
    return text;
}

// Mode cells come from a file that may have been edited by hand; JSON text
// must be UTF-8.
void appendMember(std::string& out, const char* key, const std::string& value) {
    out += '"';
    out += key;
    out += "\":";
    appendJsonString(out, utf16ToUtf8(utf8ToUtf16(value)));
}

std::string deviceKey(int kind, const std::string& mac, const char* nameKey, const std::string& name) {
    std::string out;
    appendMember(out, "kind", kindLabel(kind));
    out += ',';
    appendMember(out, "mac", mac);
    out += ',';
    appendMember(out, nameKey, name);
    return out;
}

std::string changeJson(const ValueChange& change) {
    std::string out = "{" + deviceKey(change.kind, core::macText(change.mac.data()), "device", change.device) + ",";
    appendMember(out, "value", fieldKey(change.field));
    out += ',';
    appendMember(out, "old", change.oldText);
    out += ',';
    appendMember(out, "new", change.newText);
    out += ',';
    appendMember(out, "sent", sentText(change));
    return out + "}";
}

template <typename Item, typename Format>
std::string jsonArray(const std::vector<Item>& items, Format format, const char* indent) {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
        out += indent + format(items[i]);
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    return out + std::string(indent).substr(2) + "]";
}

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
        if (!value.readBack)
            problems += std::string(problems.empty() ? "" : ", ") + "could not be read back";
        else if (!value.took || c.sendResult != 0)
            problems += std::string(problems.empty() ? "" : ", ") + "reads back " + shown(c.field, value.readText);
        details += ": " + problems;
    }
    return details;
}

std::string valueOutcomeJson(const ValueOutcome& value) {
    const ValueChange& c = value.change;
    std::string out = "{";
    appendMember(out, "value", fieldKey(c.field));
    out += ',';
    appendMember(out, "old", c.oldText);
    out += ',';
    appendMember(out, "new", c.newText);
    out += ',';
    appendMember(out, "sent", sentText(c));
    out += ',';
    appendMember(out, "set", c.sendResult == 0 ? "confirmed" : "no reply");
    if (value.readBack) {
        out += ',';
        appendMember(out, "readBack", value.readText);
    }
    out += ',';
    appendMember(out, "result", value.took ? "took" : "failed");
    return out + "}";
}

std::string deviceOutcomeJson(const DeviceOutcome& device) {
    std::string out = "{" + deviceKey(device.kind, device.mac, "device", device.device) + ",";
    appendMember(out, "result", resultWord(device.result));
    out += ",\"values\":[";
    for (size_t i = 0; i < device.values.size(); ++i) {
        if (i > 0) out += ',';
        out += valueOutcomeJson(device.values[i]);
    }
    return out + "]}";
}

}  // namespace

const char* kindLabel(int kind) { return kind == DeviceKindTx ? "Tx" : "Rx"; }



std::string modeListJson(const std::vector<ModeListing>& modes) {
    return jsonArray(
               modes,
               [](const ModeListing& mode) {
                   std::string out = "{";
                   appendMember(out, "name", mode.name);
                   out += ",\"tx\":" + std::to_string(mode.txRows) + ",\"rx\":" + std::to_string(mode.rxRows) + "}";
                   return out;
               },
               "  ") +
           "\n";
}



std::string modeDiffJson(const std::string& mode, const ModeUpdate& update) {
    std::string out = "{";
    appendMember(out, "mode", mode);
    out += ",\n \"changes\":" + jsonArray(update.changes, changeJson, "    ");
    out += ",\n \"absent\":" +
           jsonArray(
               update.absent,
               [](const AbsentRow& row) { return "{" + deviceKey(row.kind, row.mac, "name", row.name) + "}"; }, "    ");
    return out + "}\n";
}


std::string modeApplyJson(const ApplyReport& report) {
    std::string out = "{";
    appendMember(out, "mode", report.mode);
    for (const DeviceResult result :
         {DeviceResult::Took, DeviceResult::Failed, DeviceResult::Unchanged, DeviceResult::Absent}) {
        out += ",\"";
        out += resultWord(result);
        out += "\":" + std::to_string(report.count(result));
    }
    out += ",\n \"devices\":" + jsonArray(report.devices, deviceOutcomeJson, "    ");
    return out + "}\n";
}

}  // namespace kweave::cli
