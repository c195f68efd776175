/*
 * Checks a mode's name and rows against what the window accepts, and writes the first problem
 * found into error. Each row is checked column by column (device ID, name, group ID, then MAC),
 * and tx rows are checked before rx rows.
 */
#include "mode_check.h"

#include "mac_field.h"
#include "utf8.h"
#include "whole_number.h"

namespace kweave::fleet {
namespace {

constexpr size_t kMaxModeNameUnits = 32;  // what the Save Mode dialog's edit takes

bool hasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

// Round-trips the text through UTF-16; any text the round trip does not bring back byte for byte
// counts as not UTF-8.
bool isValidUtf8(const std::string& text) { return utf16ToUtf8(utf8ToUtf16(text)) == text; }

// Decimal text as the lists show numbers: digits, no sign, no leading zero.
bool isPlainNumber(const std::string& text, long max) {
    // Text that parseWhole accepts but that does not print back the same fails: if "007" reads as
    // 7, then "7" differs and the text is rejected.
    const auto value = core::parseWhole(text, 0, max);
    return value && std::to_string(*value) == text;
}

bool isMacText(const std::string& text) {
    // Lower-case hex fails, since rows are matched to devices by the scan's upper-case form.
    if (text.size() != 12) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

bool checkRows(const ModeRows& rows, const char* section, std::string& error) {
    for (int i = 0; i < rows.rowCount(); ++i) {
        const ModeRow& row = rows.rows()[static_cast<size_t>(i)];
        // Messages count rows from 1, as in "rx row 3".
        const std::string where = std::string(section) + " row " + std::to_string(i + 1);
        if (!isPlainNumber(row[0], core::kMaxDeviceId)) {
            error = where + ": device ID \"" + row[0] + "\" is not a whole number from 0 to " +
                    std::to_string(core::kMaxDeviceId);
            return false;
        }
        if (!isValidUtf8(row[1]) || hasControlCharacter(row[1])) {
            error = where + ": the name holds control characters or bytes that are not UTF-8";
            return false;
        }
        if (!isPlainNumber(row[2], core::kMaxGroupId)) {
            error = where + ": group ID \"" + row[2] + "\" is not a whole number from 0 to " +
                    std::to_string(core::kMaxGroupId);
            return false;
        }
        if (!isMacText(row[3])) {
            error = where + ": MAC \"" + row[3] + "\" is not twelve upper-case hex digits (as kweave scan prints it)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkModeName(const std::string& name, std::string& error) {
    if (name.empty()) {
        error = "a mode name cannot be empty";
        return false;
    }
    if (!isValidUtf8(name) || hasControlCharacter(name)) {
        error = "a mode name cannot hold control characters or bytes that are not UTF-8";
        return false;
    }
    // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane uses
    // two of the 32.
    if (utf8ToUtf16(name).size() > kMaxModeNameUnits) {
        error = "the mode name \"" + name + "\" is longer than 32 characters";
        return false;
    }
    return true;
}

bool checkModeRows(const Mode& mode, std::string& error) {
    return checkRows(mode.tx, "tx", error) && checkRows(mode.rx, "rx", error);
}

}  // namespace kweave::fleet
