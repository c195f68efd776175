/*
 * Forwards each mode-list call to the table widget's cells, converting between the store's
 * std::string and the widget's QString through UTF-8; the row and column counts come from the
 * widget itself.
 */
#include "mode_list_adapter.h"

#include <QString>
#include <QTableWidget>

#include "report_list.h"

namespace kweave::devicelist {

int ModeListAdapter::rowCount() const { return list_.rowCount(); }

int ModeListAdapter::columnCount() const { return list_.columnCount(); }

std::string ModeListAdapter::cellText(int row, int col) const { return ui::reportText(list_, row, col).toStdString(); }

void ModeListAdapter::appendRow(const std::string& col0) {
    // The current row count is the insert position, so the row is always appended: a list of 3
    // rows gets the new row at index 3.
    ui::insertReportRow(list_, list_.rowCount(), QString::fromStdString(col0));
}

void ModeListAdapter::setCellText(int row, int col, const std::string& text) {
    ui::setReportText(list_, row, col, QString::fromStdString(text));
}

}  // namespace kweave::devicelist
