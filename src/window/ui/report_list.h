// Report-style lists on QTableWidget: fixed columns with a header that
// cannot be clicked or resized, 33-pixel rows, full-row selection, grid lines.
#pragma once

#include <QString>
#include <QTableWidget>

#include <vector>

namespace kweave::ui {

struct ReportColumn {
    QString header;
    int width;                // pixels; 0 hides the column, which still keeps its texts
    Qt::Alignment alignment;  // of the header and of every cell in the column
};

// Removes every row and column, then sets the columns and the list's look.
void setupReportList(QTableWidget& list, const std::vector<ReportColumn>& columns);

// Width in pixels of the list's client area (inside the frame), usable
// before the list is shown.
int reportClientWidth(const QTableWidget& list);

// Sets a cell's text, creating the cell as needed, aligned like its column.
// Cells are not editable in place.
void setReportText(QTableWidget& list, int row, int column, const QString& text);

// Inserts a row at row with text in column 0; returns the row.
int insertReportRow(QTableWidget& list, int row, const QString& text);

// A cell's text; empty for a missing cell.
QString reportText(const QTableWidget& list, int row, int column);

}  // namespace kweave::ui
