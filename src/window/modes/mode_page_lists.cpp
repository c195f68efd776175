// The Pre edit mode page's two device lists: their columns and their rows
// from the device database.
#include <QTableWidget>

#include "device_row.h"
#include "report_list.h"
#include "mode_page.h"

namespace kweave::modes {

using devicelist::DeviceListKind;

namespace {

// Snapshots every cell of list as text, row by row. Two snapshots are equal only when the lists
// show the same texts in the same order. A table with no rows gives an empty vector.
std::vector<QStringList> cellTexts(const QTableWidget& list) {
    std::vector<QStringList> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column) cells.append(ui::reportText(list, row, column));
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

void ModePage::initListColumns() {
    devicelist::setupDeviceList(*m_List_Tx, DeviceListKind::Tx);
    devicelist::setupDeviceList(*m_List_Rx, DeviceListKind::Rx);
}

// Rx is filled before Tx. The two format strings are handed to fillFromDatabase as its diagnostic
// lines for each kind.
void ModePage::fillListsFromDevices() {
    initListColumns();
    devicelist::fillFromDatabase(*m_List_Rx, DeviceListKind::Rx, " tRxArray  MAC is : %S \n",
                                 "initCListCtrl tRxArray.entryCount:%d, i:%d, name:%s \n");
    devicelist::fillFromDatabase(*m_List_Tx, DeviceListKind::Tx, " tTxArray  MAC is : %S \n",
                                 "initCListCtrl tTxArray.entryCount:%d, i:%d, name:%s \n");
}

void ModePage::rememberListsAsShown() {
    m_ShownTx = cellTexts(*m_List_Tx);
    m_ShownRx = cellTexts(*m_List_Rx);
}

// Compares the cells now against the snapshot from rememberListsAsShown. Any changed, added,
// removed or reordered row counts as an edit. A cell typed back to its old text gives false again.
bool ModePage::hasUnsavedEdits() const {
    return cellTexts(*m_List_Tx) != m_ShownTx || cellTexts(*m_List_Rx) != m_ShownRx;
}

}  // namespace kweave::modes
