#include "setup_page_opener.h"

#include <QComboBox>
#include <QTimer>

#include "device_lookup.h"
#include "dialog_builder.h"
#include "modal.h"
#include "resource_ids.h"
#include "rx_setup_page.h"
#include "setup_ip_dialog.h"
#include "tx_setup_page.h"

namespace kweave::setup {

namespace {

// The page lists its own copy of the database, taken as it opens; the
// device is looked up there by MAC, so a database sorted anew since the row
// was clicked still opens the row's device. Choosing it runs the page's own
// selection, which loads the device and starts its status polling.
void chooseDeviceWhenShown(SetupPageBase& page, int comboId, const std::string& mac) {
    QTimer::singleShot(0, &page, [&page, comboId, mac] {
        auto* combo = ui::control<QComboBox>(&page, comboId);
        const int index = core::indexOfMacText(page.deviceArray(), mac);
        if (!combo || index < 0 || index >= combo->count()) return;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    });
}

template <class Page>
void runPage(QWidget* parent, int kind, int comboId, const std::string& mac, ui::TaskHost* host) {
    Page page(parent, host);
    // Only printed as the page opens.
    page.setDeviceIndex(core::tableIndexOfMacText(kind, mac));
    chooseDeviceWhenShown(page, comboId, mac);
    ui::runModal(page);
}

}  // namespace

void runSetupPage(QWidget* parent, int deviceKind, const std::string& mac, ui::TaskHost* host) {
    if (deviceKind == DeviceKindTx) runPage<TxSetupPage>(parent, DeviceKindTx, res::IDC_TX_DEVICE_LIST, mac, host);
    else runPage<RxSetupPage>(parent, DeviceKindRx, res::IDC_RX_DEVICE_LIST, mac, host);
}

void runSetupIp(QWidget* parent, int deviceKind, ui::TaskHost* host) {
    SetupIpDialog dialog(parent, host);
    dialog.setDeviceKind(deviceKind);
    ui::runModal(dialog);
}

}  // namespace kweave::setup
