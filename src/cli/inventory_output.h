// kweave inventory's three ways of printing its records.
#pragma once

#include <string>
#include <vector>

#include "inventory_read.h"

namespace kweave::cli {

// A table: aligned for a terminal, tab-separated otherwise.
std::string formatInventoryTable(const std::vector<InventoryRecord>& records, bool aligned);
// RFC 4180: a header line, fields quoted where they need it, CRLF line ends.
std::string formatInventoryCsv(const std::vector<InventoryRecord>& records);
// An array of one object per device; values not read are null.
std::string formatInventoryJson(const std::vector<InventoryRecord>& records);

}  // namespace kweave::cli
