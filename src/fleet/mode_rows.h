// A device list held in memory: four text columns per row.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "mode_device_list.h"

namespace kweave {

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

}  // namespace kweave
