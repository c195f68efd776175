// Where kweave watch shows a change: on a terminal the device's row is
// redrawn in place (when the table fits the screen); elsewhere one line (or
// one JSON object) per change, with the time in front.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "live_state.h"
#include "watch_table.h"

namespace kweave::cli {

enum class WatchOutput { Table, Lines, Json };

class WatchDisplay {
public:
    WatchDisplay(std::FILE* out, WatchOutput mode, const std::vector<DeviceEntry>& devices);
    // Table: the header and a row of "-----" per device.
    void start();
    void show(size_t index, const fleet::LiveState& state);
    // False once the output cannot be written (a closed pipe).
    bool healthy() const { return healthy_; }

private:
    void redrawRow(size_t index, const TableRow& cells);
    void write(const std::string& text);

    std::FILE* out_;
    WatchOutput mode_;
    const std::vector<DeviceEntry>& devices_;
    fleet::TransmitterNames names_;
    std::vector<size_t> widths_;
    size_t screenColumns_ = 0;  // 0: unknown, rows are not cut
    bool healthy_ = true;
};

}  // namespace kweave::cli
