/*
 * Shows the live states of watched devices in one of three forms fixed at construction: a table
 * redrawn in place with ANSI cursor moves, lines with a timestamp, or JSON lines. Every write goes
 * through write, which flushes and records any failure in healthy_ for the caller to check. In
 * table mode, start must run before show, because redrawRow counts rows upward from the line below
 * the table.
 */
#include "watch_display.h"

#include "fleet_json.h"
#include "terminal_screen.h"
#include "time_text.h"

namespace kweave::cli {

using fleet::localTimestamp;

WatchDisplay::WatchDisplay(std::FILE* out, WatchOutput mode, const std::vector<DeviceEntry>& devices)
    : out_(out), mode_(mode), devices_(devices), names_(devices), widths_(watchWidths(devices, names_)) {
    // Only the table needs the screen size.
    if (mode_ != WatchOutput::Table) return;
    const ScreenSize size = screenSize(out);
    screenColumns_ = size.columns;
    // Rows scrolled off the top cannot be found again: a table taller than
    // the screen is shown as lines instead.
    if (size.rows != 0 && devices_.size() + 2 > size.rows) mode_ = WatchOutput::Lines;
}

void WatchDisplay::write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    // Flushing every write makes each change appear at once and surfaces a write failure on the
    // spot.
    if (std::fflush(out_) != 0 || std::ferror(out_)) healthy_ = false;
}

void WatchDisplay::start() {
    if (mode_ != WatchOutput::Table) return;
    std::string text = cutToWidth(alignedRow(watchHeader(), widths_), screenColumns_) + "\n";
    for (const DeviceEntry& device : devices_)
        text += cutToWidth(alignedRow(watchCells(device, std::nullopt, names_), widths_), screenColumns_) + "\n";
    write(text);
}

// The cursor rests on the line below the table between redraws.
void WatchDisplay::redrawRow(size_t index, const TableRow& cells) {
    // Example: with 5 devices, index 0 moves up 5 lines and index 4 moves up 1. ESC[nA goes up, \r
    // returns to column 0, ESC[K clears what is left of the old row, and ESC[nB goes back down.
    const size_t up = devices_.size() - index;
    const std::string row = cutToWidth(alignedRow(cells, widths_), screenColumns_);
    write("\x1b[" + std::to_string(up) + "A\r" + row + "\x1b[K\x1b[" + std::to_string(up) + "B\r");
}

void WatchDisplay::show(size_t index, const fleet::LiveState& state) {
    const DeviceEntry& device = devices_[index];
    switch (mode_) {
        // Table mode redraws only this device's row in place.
        case WatchOutput::Table: redrawRow(index, watchCells(device, state, names_)); return;
        case WatchOutput::Json:
            write(fleet::jsonLine(fleet::watchJson(localTimestamp(), device, state, names_)) + "\n");
            return;
        case WatchOutput::Lines: {
            TableRow cells = watchCells(device, state, names_);
            cells.insert(cells.begin(), localTimestamp());
            // Lines mode prints the row with the timestamp as its first cell, unaligned and
            // without a header.
            write(renderTable({{}, {cells}}, false));
            return;
        }
    }
}

}  // namespace kweave::cli
