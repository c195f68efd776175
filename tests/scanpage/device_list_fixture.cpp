/*
 * Builds each test's device list on a real page made from the dialog template and shows it
 * offscreen. The four setup functions pair a page template with one of its lists, the list kind
 * and the combo used for in-place editing. ListOnPage fills the rows first and then attaches the
 * editing to the filled list. Its rebuild reruns the list setup and the row filling without
 * recreating the editing. Its geometry helpers give viewport points that tests click with QTest.
 */
#include "device_list_fixture.h"

#include <QApplication>

#include "dialog_builder.h"
#include "report_list.h"
#include "resource_ids.h"

namespace kweave::test {

using devicelist::DeviceListKind;

ListSetup scanTx() {
    return {"scan Tx", res::IDD_SCAN_PAGE, res::IDC_SCAN_TX_LIST, DeviceListKind::Tx,
            devicelist::txListParams(res::IDC_SCAN_TX_CELL_COMBO)};
}

ListSetup scanRx() {
    return {"scan Rx", res::IDD_SCAN_PAGE, res::IDC_SCAN_RX_LIST, DeviceListKind::Rx,
            devicelist::rxListParams(res::IDC_SCAN_RX_CELL_COMBO)};
}

ListSetup modeTx() {
    return {"mode Tx", res::IDD_MODE_PAGE, res::IDC_MODE_TX_LIST, DeviceListKind::Tx,
            devicelist::txListParams(res::IDC_MODE_TX_CELL_COMBO)};
}

ListSetup modeRx() {
    return {"mode Rx", res::IDD_MODE_PAGE, res::IDC_MODE_RX_LIST, DeviceListKind::Rx,
            devicelist::rxListParams(res::IDC_MODE_RX_CELL_COMBO)};
}

ListOnPage::ListOnPage(const ListSetup& setup, const std::vector<Row>& rows) : setup_(setup) {
    ui::buildDialog(page_, setup.dialogId);
    list_ = ui::control<QTableWidget>(&page_, setup.listId);
    // When the template has no control with this id, construction stops here, so neither rows nor
    // editing are attached.
    if (list_ == nullptr) return;
    // Rows go in before EditableDeviceList is made, so the editing starts over a filled list.
    rebuild(rows);
    edit_ = std::make_unique<devicelist::EditableDeviceList>(page_, *list_, setup.params);
    page_.show();
    // Handles the show and layout events, so the cell rectangles the tests measure are final.
    QApplication::processEvents();
}

void ListOnPage::rebuild(const std::vector<Row>& rows) {
    devicelist::setupDeviceList(*list_, setup_.kind);
    for (const Row& row : rows) {
        // Appending at rowCount() puts the rows in the given order; the returned index is where
        // the texts are written.
        const int r = ui::insertReportRow(*list_, list_->rowCount(), row.deviceId);
        devicelist::setDeviceRowTexts(*list_, r, {row.deviceId, row.name, row.groupId, row.mac});
    }
}

QString ListOnPage::text(int row, int column) const { return ui::reportText(*list_, row, column); }

QPoint ListOnPage::cellCentre(int row, int column) const {
    return list_->visualRect(list_->model()->index(row, column)).center();
}

QPoint ListOnPage::belowRows() const {
    const int rows = list_->rowCount();
    // Uses column 1, the name column, which no list kind hides; a hidden column's rectangle would
    // not give the row's bottom. With no rows the point is 10 px below the viewport top,
    // horizontally centred.
    const int bottom = rows == 0 ? 0 : list_->visualRect(list_->model()->index(rows - 1, 1)).bottom();
    return {list_->viewport()->width() / 2, bottom + 10};
}

}  // namespace kweave::test
