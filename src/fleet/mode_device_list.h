// The two device lists a mode is read into and built from. The mode store
// stays free of any widget toolkit: a page hands it an adapter over its list
// control, tests and the command line hand it the in-memory ModeRows.
// All text is UTF-8.
#pragma once

#include <string>

namespace kweave::fleet {

class ModeDeviceList {
public:
    virtual ~ModeDeviceList() = default;

    virtual int rowCount() const = 0;
    // Number of columns of the list's header; a device list has four
    // (device ID, name, group ID, MAC).
    virtual int columnCount() const = 0;
    // Empty text for a cell outside the list.
    virtual std::string cellText(int row, int col) const = 0;
    // Adds a row at the end whose column 0 holds col0; other cells are empty.
    virtual void appendRow(const std::string& col0) = 0;
    // Ignored for a cell outside the list.
    virtual void setCellText(int row, int col, const std::string& text) = 0;
};

}  // namespace kweave::fleet
