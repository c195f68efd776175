// A mode held in memory: its name and two device lists of four text
// columns per row (device ID, name, group ID, MAC), exactly as the mode
// file holds them.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "mode_device_list.h"

namespace kweave::fleet {

using ModeRow = std::array<std::string, 4>;

class ModeRows : public ModeDeviceList {
public:
    ModeRows() = default;
    ModeRows(std::initializer_list<ModeRow> rows) : rows_(rows) {}

    int rowCount() const override;
    int columnCount() const override;
    std::string cellText(int row, int col) const override;
    void appendRow(const std::string& col0) override;
    void setCellText(int row, int col, const std::string& text) override;

    const std::vector<ModeRow>& rows() const { return rows_; }
    void clear() { rows_.clear(); }

    friend bool operator==(const ModeRows& a, const ModeRows& b) { return a.rows_ == b.rows_; }

private:
    std::vector<ModeRow> rows_;
};

// One routing preset: the rows of its Tx and Rx lists.
struct Mode {
    std::string name;
    ModeRows tx;
    ModeRows rx;

    friend bool operator==(const Mode&, const Mode&) = default;
};

struct ModeListing {
    std::string name;
    int txRows = 0;
    int rxRows = 0;
};

}  // namespace kweave::fleet
