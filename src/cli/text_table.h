// Tables for people and for scripts: on a terminal, columns padded to line
// up; elsewhere one tab-separated line per row, so cut and awk work.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "devicelink.h"

namespace kweave::cli {

using TableRow = std::vector<std::string>;

struct TextTable {
    TableRow header;  // none when empty
    std::vector<TableRow> rows;
};

bool isTerminal(std::FILE* stream);

// Columns a terminal gives the text: wide (CJK) characters count two,
// combining marks none. The text is valid UTF-8 (cells pass through
// the name decoding first).
size_t displayWidth(std::string_view utf8);

// The widest cell of each column, header included.
std::vector<size_t> columnWidths(const TextTable& table);
// One row padded to the widths, two spaces between columns, no trailing
// spaces; no newline.
std::string alignedRow(const TableRow& row, const std::vector<size_t>& widths);

// Cells are put on one line first (tabs and line breaks become spaces).
// Every line starts with indent and ends with a newline.
std::string renderTable(const TextTable& table, bool aligned, std::string_view indent = "");

// "-----": a value that could not be read.
inline constexpr std::string_view kNoValue = "-----";

// kind, device ID, name, group ID, IPv4 address, MAC of a device, and the
// header for them.
TableRow deviceCells(const DeviceEntry& device);
TableRow deviceHeader();

}  // namespace kweave::cli
