/*
 * Keeps rows as fixed arrays of four strings. Reads outside the table give empty text and writes
 * outside it are ignored, both decided by inside.
 */
#include "mode_rows.h"

namespace kweave::fleet {

namespace {
// A negative row or column, a row at or past the row count, or a column of 4 or more is outside.
bool inside(const std::vector<ModeRow>& rows, int row, int col) {
    return row >= 0 && col >= 0 && static_cast<size_t>(row) < rows.size() &&
           static_cast<size_t>(col) < ModeRow{}.size();
}
}  // namespace

int ModeRows::rowCount() const { return static_cast<int>(rows_.size()); }

int ModeRows::columnCount() const { return static_cast<int>(ModeRow{}.size()); }

std::string ModeRows::cellText(int row, int col) const {
    return inside(rows_, row, col) ? rows_[row][col] : std::string();
}

// A new row starts with col0 and three empty cells.
void ModeRows::appendRow(const std::string& col0) { rows_.push_back(ModeRow{col0, "", "", ""}); }

void ModeRows::setCellText(int row, int col, const std::string& text) {
    if (inside(rows_, row, col)) rows_[row][col] = text;
}

}  // namespace kweave::fleet
