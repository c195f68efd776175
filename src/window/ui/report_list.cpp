/*
 * Builds report-style lists on QTableWidget. setupReportList resets the table, applies the fixed
 * look through applyLook, and stores a header item per column carrying that column's alignment.
 * insertReportRow adds a row at the fixed height and writes column 0 through setReportText.
 * setReportText creates missing cells on demand, taking their horizontal alignment from the stored
 * header item. reportText reads a cell back.
 */
#include "report_list.h"

#include <QHeaderView>

#include "row_height.h"

namespace kweave::ui {
namespace {

void applyLook(QTableWidget& list) {
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setShowGrid(true);
    list.setWordWrap(false);
    list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = list.verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps kReportRowHeight from being raised to the style's minimum section size.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(res::kReportRowHeight);

    QHeaderView* header = list.horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Lets a narrow width from the column list stand instead of being raised to a minimum.
    header->setMinimumSectionSize(0);
}

}  // namespace

void setupReportList(QTableWidget& list, const std::vector<ReportColumn>& columns) {
    // clear() drops items and header items but keeps the row and column counts, so the rows are
    // removed separately.
    list.clear();
    list.setRowCount(0);
    list.setColumnCount(static_cast<int>(columns.size()));
    applyLook(list);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const ReportColumn& column = columns[static_cast<size_t>(c)];
        auto* item = new QTableWidgetItem(column.header);
        // Stored with AlignVCenter; setReportText later keeps only the horizontal part for the
        // column's cells.
        item->setTextAlignment(column.alignment | Qt::AlignVCenter);
        list.setHorizontalHeaderItem(c, item);
        // A zero-width column is hidden but keeps its cells and their texts.
        list.setColumnHidden(c, column.width <= 0);
        if (column.width > 0) list.setColumnWidth(c, column.width);
    }
}

int reportClientWidth(const QTableWidget& list) { return list.contentsRect().width(); }

void setReportText(QTableWidget& list, int row, int column, const QString& text) {
    // A cell outside the table is ignored without an error.
    if (row < 0 || row >= list.rowCount() || column < 0 || column >= list.columnCount()) return;
    QTableWidgetItem* item = list.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // No ItemIsEditable flag, together with NoEditTriggers, so cells cannot be edited in
        // place.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QTableWidgetItem* head = list.horizontalHeaderItem(column);
        // A header aligned AlignRight|AlignVCenter gives cells AlignRight; a column with no header
        // item gives AlignLeft.
        const Qt::Alignment horizontal = head ? Qt::Alignment(head->textAlignment()) & Qt::AlignHorizontal_Mask
                                              : Qt::AlignLeft;
        item->setTextAlignment(horizontal | Qt::AlignVCenter);
        list.setItem(row, column, item);
    }
    item->setText(text);
}

int insertReportRow(QTableWidget& list, int row, const QString& text) {
    // An out-of-range row appends: row -1 or 9 in a 5-row list inserts at 5.
    if (row < 0 || row > list.rowCount()) row = list.rowCount();
    list.insertRow(row);
    list.setRowHeight(row, res::kReportRowHeight);
    setReportText(list, row, 0, text);
    return row;
}

QString reportText(const QTableWidget& list, int row, int column) {
    const QTableWidgetItem* item = list.item(row, column);
    // A missing cell, including one outside the table, gives an empty string.
    return item ? item->text() : QString();
}

}  // namespace kweave::ui
