// The rows of kweave watch's table: the device, whether it answered, and
// the settings table's watch settings.
#pragma once

#include <optional>
#include <vector>

#include "live_state.h"
#include "text_table.h"

namespace kweave::cli {

TableRow watchHeader();
// Before the first refresh, every value reads "-----".
TableRow watchCells(const DeviceEntry& device, const std::optional<fleet::LiveState>& state,
                    const fleet::TransmitterNames& names);
// The widest each column can get, so a redrawn row never shifts the table.
std::vector<size_t> watchWidths(const std::vector<DeviceEntry>& devices, const fleet::TransmitterNames& names);

}  // namespace kweave::cli
