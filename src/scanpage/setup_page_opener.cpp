#include "setup_page_opener.h"

#include <QComboBox>
#include <QTimer>

#include "dialog_builder.h"
#include "modal.h"
#include "resource_ids.h"
#include "rx_setup_dlg.h"
#include "tx_setup_dlg.h"

namespace kweave::scanpage {

namespace {

// The pages list the database in its own order, so deviceIndex is also the
// position in their device combo. Choosing it runs the page's own
// selection, which loads the device and starts its status polling.
void chooseDeviceWhenShown(QDialog& page, int comboId, int deviceIndex) {
    QTimer::singleShot(0, &page, [&page, comboId, deviceIndex] {
        auto* combo = ui::control<QComboBox>(&page, comboId);
        if (!combo || deviceIndex < 0 || deviceIndex >= combo->count())
            return;
        combo->setCurrentIndex(deviceIndex);
        emit combo->activated(deviceIndex);
    });
}

template <class Page>
void runPage(QWidget* parent, int comboId, int deviceIndex) {
    Page page(parent);
    page.setDeviceIndex(deviceIndex);
    chooseDeviceWhenShown(page, comboId, deviceIndex);
    ui::runModal(page);
}

}  // namespace

void openRealSetupPage(QWidget* parent, DeviceListKind kind, int deviceIndex) {
    if (kind == DeviceListKind::Tx)
        runPage<IPTV_Tx_SetupDlg>(parent, res::IDC_TX_DEVICE_LIST, deviceIndex);
    else
        runPage<IPTV_Rx_SetupDlg>(parent, res::IDC_RX_DEVICE_LIST, deviceIndex);
}

}  // namespace kweave::scanpage
