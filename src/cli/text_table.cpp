/*
 * Measures UTF-8 text in terminal columns and lays out tables in one of two forms: space-padded
 * aligned rows or tab-separated lines. columnWidths finds the widest single-line cell of each
 * column, header included, and alignedRow pads each cell to that width. renderTable computes the
 * widths once and applies the chosen form to the header and every row. deviceCells and
 * deviceHeader give the six device columns in matching order.
 */
#include "text_table.h"

#include <algorithm>

#include "console.h"
#include "device_name.h"
#include "mac_text.h"
#include "name_field.h"
#include "network_settings.h"
#include "value_text.h"

namespace kweave::cli {

using namespace fleet;

// Output to a terminal is aligned and redrawn in place with escape
// sequences; a console that cannot take them gets the plain lines a file
// would.
bool isTerminal(std::FILE* stream) { return platform::isTerminal(stream) && platform::enableEscapeSequences(stream); }

namespace {

// Columns a code point takes on a terminal: CJK and other wide forms two,
// combining marks none, the rest one.
size_t columnsOf(uint32_t cp) {
    // Combining diacritics, the zero-width space and the variation selectors take no column.
    if ((cp >= 0x0300 && cp <= 0x036F) || cp == 0x200B || (cp >= 0xFE00 && cp <= 0xFE0F)) return 0;
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
                      (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
    return wide ? 2 : 1;
}

}  // namespace

size_t displayWidth(std::string_view utf8) {
    size_t width = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Sequence length from the lead byte. A stray continuation byte (0x80 to 0xBF) counts as a
        // one-byte character, so the loop always moves forward.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Keeps the lead byte's payload bits. For the 3-byte lead 0xE4, 0x7F >> 3 is 0x0F, which
        // leaves 0x04.
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        // The i + k bound stops inside a sequence cut off at the end of the text. i still advances
        // by the full length, and that ends the outer loop.
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        width += columnsOf(cp);
        i += length;
    }
    return width;
}

std::vector<size_t> columnWidths(const TextTable& table) {
    std::vector<size_t> widths;
    const auto widen = [&](const TableRow& row) {
        // Rows may differ in length, so widths grows to the longest row seen, and every cell index
        // has an entry.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(singleLine(row[i])));
    };
    widen(table.header);
    for (const TableRow& row : table.rows) widen(row);
    return widths;
}

std::string alignedRow(const TableRow& row, const std::vector<size_t>& widths) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
        const std::string cell = singleLine(row[i]);
        line += cell;
        // The last cell gets no padding after it, so a row never ends in the gap meant for a next
        // column.
        if (i + 1 == row.size()) break;
        // A row longer than the width list pads its extra cells as zero-wide, which leaves only
        // the two-space gap.
        const size_t width = i < widths.size() ? widths[i] : 0;
        const size_t shown = displayWidth(cell);
        // Padding plus the two-space gap. A 3-column cell in a 5-wide column is followed by 2 + 2
        // spaces.
        line.append((width > shown ? width - shown : 0) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string renderTable(const TextTable& table, bool aligned, std::string_view indent) {
    const std::vector<size_t> widths = columnWidths(table);
    std::string out;
    const auto emit = [&](const TableRow& row) {
        out += indent;
        if (aligned) {
            out += alignedRow(row, widths);
        } else {
            // Tab-separated for scripts: no padding. Each cell passes through singleLine first, as
            // in the aligned form.
            for (size_t i = 0; i < row.size(); ++i) out += (i == 0 ? "" : "\t") + singleLine(row[i]);
        }
        out += '\n';
    };
    if (!table.header.empty()) emit(table.header);
    for (const TableRow& row : table.rows) emit(row);
    return out;
}

TableRow deviceCells(const DeviceEntry& device) {
    // Only DeviceKindTx reads as Tx; any other kind value shows as Rx.
    return {device.kind == DeviceKindTx ? "Tx" : "Rx",
            std::to_string(device.deviceId),
            core::nameFieldText(device.name),
            std::to_string(device.groupId),
            formatIpv4(device.ipAddress),
            core::macText(device.mac)};
}

TableRow deviceHeader() { return {"KIND", "ID", "NAME", "GROUP", "IP", "MAC"}; }

}  // namespace kweave::cli
