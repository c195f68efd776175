/*
 * Defines the transmitter page on top of SetupPageBase. Constant tables give the base class the
 * page's control IDs, its Tx device calls, and the Tx family's read and send orders. The class
 * adds only its own start-up, the address switch after a reboot, and its upgrade dialog.
 */
#include "tx_setup_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "diagnostics.h"
#include "ipv4_field.h"
#include "modal.h"
#include "resource_ids.h"
#include "device_text.h"
#include "setup_page_forms.h"
#include "tx_upgrade_dialog.h"

namespace kweave::setup {

using namespace res;
using ui::Ipv4Field;

namespace {

// These are the IDs by which the base class finds the controls every setup page shares.
const PageControls kTxControls{IDC_TX_DEVICE_LIST,
                               IDC_TX_NAME_VALUE,
                               IDC_TX_IP_VALUE,
                               IDC_TX_LAN_VALUE,
                               IDC_TX_VIDEO_LOCK_VALUE,
                               IDC_TX_HDCP_VALUE,
                               0,
                               IDC_TX_UPDATE,
                               IDC_TX_REBOOT,
                               IDC_TX_FIRMWARE_UPGRADE,
                               IDC_TX_FACTORY_RESET,
                               false,
                               {7, 304, 172, 10}};

// These are the transmitter's status reads, reboot and factory reset. One slot is empty because
// the Tx page passes no function for it.
const DeviceOps kTxOps{IptvTxGetLinkStatus, IptvTxGetVideoLock, IptvTxGetHdcpStatus, nullptr,
                       IptvTxRebootByIp,    IptvTxFactoryReset};

using enum core::SettingId;
constexpr core::SettingId kTxDeviceFields[] = {Name, Streaming};

// The order in which settings are read and sent comes from the settings table for the Tx family.
const PageSettings kTxSettings{core::Family::Tx, core::pageReadOrder(core::Family::Tx),
                               core::pageSendOrder(core::Family::Tx), kTxDeviceFields};

}  // namespace

TxSetupPage::TxSetupPage(QWidget* parent, ui::TaskHost* host)
    : SetupPageBase(IDD_TX_SETUP, DeviceKindTx, kTxControls, kTxOps, kTxSettings, parent, host) {
    diagPrintf("DoDataExchange \n");
}

void TxSetupPage::onInitDialog() {
    diagPrintf("OnInitDialog  deviceIndex %d\n", m_deviceIndex);
    // These four drop-downs are set to their first entry before openCommon, so each shows an entry
    // before any device settings are read.
    for (int id : {IDC_TX_OUTPUT_PATH, IDC_TX_BAUD_RATE, IDC_TX_DOWNSCALE_FHD, IDC_TX_DOWNSCALE_HD})
        bind<QComboBox>(id)->setCurrentIndex(0);
    openCommon();
}

void TxSetupPage::afterRebootCountdown() {
    // A fixed address takes effect with the reboot; later exchanges go there.
    DeviceEntry* entry = selectedEntry();
    auto* field = bind<Ipv4Field>(IDC_TX_IP_ADDRESS);
    // A field that holds no address (a blank part, a number above 255) is no
    // place to send anything.
    if (!entry || bind<QCheckBox>(IDC_TX_DHCP)->isChecked() || field->outOfRangeOctet() >= 0 ||
        field->blankOctet() >= 0)
        return;
    const Ipv4Field::Octets address = field->address();
    std::copy(address.begin(), address.end(), entry->ipAddress);
}

// The upgrade dialog runs modally on the given address and shares this page's host.
void TxSetupPage::openUpgradeDialog(const uint8_t address[4]) {
    upgrade::TxUpgradeDialog dialog(this, m_host);
    dialog.setTargetAddress(address);
    ui::runModal(dialog);
}

}  // namespace kweave::setup
