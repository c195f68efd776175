// The Pre edit mode page's two device lists: their columns and their rows
// from the device database.
#include <QTableWidget>

#include "device_row.h"
#include "devicelink.h"
#include "diagnostics.h"
#include "report_list.h"
#include "mode_page.h"

using kweave::diagPrintf;
using kweave::scanpage::DeviceListKind;

namespace {

std::vector<QStringList> cellTexts(const QTableWidget& list) {
    std::vector<QStringList> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column)
            cells.append(kweave::ui::reportText(list, row, column));
        rows.push_back(cells);
    }
    return rows;
}

void fillFromDatabase(QTableWidget& list, int kind, const char* macLine, const char* countLine) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    for (int i = 0; i < copy.entryCount; ++i) {
        const DeviceEntry& entry = copy.items[i];
        const kweave::scanpage::DeviceRowTexts texts = kweave::scanpage::deviceRowTexts(entry);
        const int row = kweave::ui::insertReportRow(list, i, texts.deviceId);
        kweave::scanpage::setDeviceRowTexts(list, row, texts);
        diagPrintf(macLine, texts.mac.utf16());
        diagPrintf(countLine, copy.entryCount, i, texts.name.utf16());
        diagPrintf("DeviceIp: %u.%u.%u.%u\n", entry.ipAddress[0], entry.ipAddress[1], entry.ipAddress[2],
                   entry.ipAddress[3]);
    }
    IptvFreeDeviceArray(&copy);
}

}  // namespace

void ModePage::initListColumns() {
    kweave::scanpage::setupDeviceList(*m_List_Tx, DeviceListKind::Tx);
    kweave::scanpage::setupDeviceList(*m_List_Rx, DeviceListKind::Rx);
}

void ModePage::initCListCtrl() {
    initListColumns();
    fillFromDatabase(*m_List_Rx, DeviceKindRx, " tRxArray  MAC is : %S \n",
                     "initCListCtrl tRxArray.entryCount:%d, i:%d, name:%S \n");
    fillFromDatabase(*m_List_Tx, DeviceKindTx, " tTxArray  MAC is : %S \n",
                     "initCListCtrl tTxArray.entryCount:%d, i:%d, name:%S \n");
}

void ModePage::rememberListsAsShown() {
    m_ShownTx = cellTexts(*m_List_Tx);
    m_ShownRx = cellTexts(*m_List_Rx);
}

bool ModePage::hasUnsavedEdits() const {
    return cellTexts(*m_List_Tx) != m_ShownTx || cellTexts(*m_List_Rx) != m_ShownRx;
}
