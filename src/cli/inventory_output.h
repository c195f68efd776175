// kweave inventory's three ways of printing its records. The columns after
// the firmware are the settings table's inventory settings.
#pragma once

#include <string>
#include <vector>

#include "inventory_read.h"

namespace kweave::cli {

// A table: aligned for a terminal, tab-separated otherwise.
std::string formatInventoryTable(const std::vector<fleet::InventoryRecord>& records, bool aligned);
// RFC 4180: a header line, fields quoted where they need it, CRLF line ends.
std::string formatInventoryCsv(const std::vector<fleet::InventoryRecord>& records);
// An array of one object per device; values not read are null.
std::string formatInventoryJson(const std::vector<fleet::InventoryRecord>& records);

}  // namespace kweave::cli
