/*
 * Converts between Mode and the Json tree. Writing maps each row's four cells onto fixed keys in
 * column order. Reading parses with readStrictJson under a depth limit, requires exactly the known
 * keys at the mode and row levels, turns each cell into text and builds rows through the
 * ModeDeviceList calls. The result is built in a local Mode and moved out only after every check
 * passed, so a failed parse leaves the caller's mode as it was.
 */
#include "mode_json.h"

#include <initializer_list>
#include <utility>

#include "strict_json.h"

namespace kweave::fleet {
namespace {

// ---------------------------------------------------------------------------
// Writing (a file edited by hand may hold bytes that are not UTF-8: the
// JSON writer replaces them)

Json rowsJson(const ModeRows& rows) {
    // Indexed by column; a ModeRow has four cells, so col never runs past these four keys.
    static constexpr const char* kKeys[] = {"deviceId", "name", "groupId", "mac"};
    Json list = Json::array();
    for (const ModeRow& row : rows.rows()) {
        Json item = Json::object();
        for (size_t col = 0; col < row.size(); ++col) item[kKeys[col]] = row[col];
        list.push_back(std::move(item));
    }
    return list;
}

// Far beyond a mode's three levels (the mode, its lists, their rows).
constexpr int kMaxDepth = 8;

// ---------------------------------------------------------------------------
// From the JSON tree to a mode

bool onlyKnownKeys(const Json& object, std::initializer_list<std::string_view> keys, const std::string& where,
                   std::string& error) {
    // The first loop rejects any key outside the list, the second requires every listed key, so an
    // accepted object holds exactly those keys; an unknown key is reported before a missing one.
    for (const auto& [name, value] : object.items()) {
        bool known = false;
        for (std::string_view key : keys) known = known || key == name;
        if (!known) {
            error = where + ": unknown key \"" + name + "\"";
            return false;
        }
    }
    for (std::string_view key : keys) {
        if (!object.contains(key)) {
            error = where + ": \"" + std::string(key) + "\" is missing";
            return false;
        }
    }
    return true;
}

// Cells are text as the mode file keeps them; the device and group IDs may
// also be written as whole numbers.
bool cellText(const Json& value, bool numberAllowed, const std::string& where, std::string& out, std::string& error) {
    if (value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    // An integer becomes its dumped text, so 3 is kept as "3". A fractional number gets the "whole
    // number" message; any other type gets the type message for that cell.
    if (numberAllowed && value.is_number_integer()) {
        out = value.dump();
        return true;
    }
    if (numberAllowed && value.is_number()) error = where + " must be a whole number";
    else error = where + (numberAllowed ? " must be a number or text" : " must be text in double quotes");
    return false;
}

bool readRows(const Json& array, const std::string& section, ModeRows& rows, std::string& error) {
    if (!array.is_array()) {
        error = "\"" + section + "\" must be a list of devices in [ ]";
        return false;
    }
    // Rows are counted from 1 in messages, for example "rx row 2 mac must be text in double
    // quotes".
    for (size_t i = 0; i < array.size(); ++i) {
        const Json& item = array[i];
        const std::string where = section + " row " + std::to_string(i + 1);
        if (!item.is_object()) {
            error = where + " must be an object in { }";
            return false;
        }
        if (!onlyKnownKeys(item, {"deviceId", "name", "groupId", "mac"}, where, error)) return false;
        ModeRow row;
        // The checks short-circuit, so error names only the first bad cell, in column order.
        if (!cellText(item.at("deviceId"), true, where + " deviceId", row[0], error) ||
            !cellText(item.at("name"), false, where + " name", row[1], error) ||
            !cellText(item.at("groupId"), true, where + " groupId", row[2], error) ||
            !cellText(item.at("mac"), false, where + " mac", row[3], error))
            return false;
        // appendRow fills column 0 only; the other three cells are set on the row just added.
        rows.appendRow(row[0]);
        for (int col = 1; col < 4; ++col) rows.setCellText(rows.rowCount() - 1, col, row[col]);
    }
    return true;
}

}  // namespace

Json modeJson(const Mode& mode) {
    return Json{{"name", mode.name}, {"tx", rowsJson(mode.tx)}, {"rx", rowsJson(mode.rx)}};
}

bool parseModeJson(std::string_view text, Mode& mode, std::string& error) {
    Json root;
    if (!readStrictJson(text, kMaxDepth, root, error)) return false;
    if (!root.is_object()) {
        error = "a mode is one object in { }";
        return false;
    }
    // The mode's name takes text only, never a number.
    if (!onlyKnownKeys(root, {"name", "tx", "rx"}, "the mode", error)) return false;
    Mode parsed;
    if (!cellText(root.at("name"), false, "the mode's name", parsed.name, error)) return false;
    if (!readRows(root.at("tx"), "tx", parsed.tx, error)) return false;
    if (!readRows(root.at("rx"), "rx", parsed.rx, error)) return false;
    mode = std::move(parsed);
    return true;
}

}  // namespace kweave::fleet
