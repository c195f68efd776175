/*
 * Fills SetupPageBase with the receiver's dialog controls, its device-link calls and its setting
 * orders. The page itself only opens the common parts on init and runs the Rx firmware upgrade
 * dialog. Everything else comes from the base class acting on these tables.
 */
#include "rx_setup_page.h"

#include "modal.h"
#include "resource_ids.h"
#include "rx_upgrade_dialog.h"
#include "device_text.h"
#include "setup_page_forms.h"

namespace kweave::setup {

using namespace res;

namespace {

const PageControls kRxControls{IDC_RX_DEVICE_LIST,        IDC_RX_NAME_VALUE,       IDC_RX_IP_VALUE,
                               IDC_RX_LAN_VALUE,          IDC_RX_VIDEO_LOCK_VALUE, IDC_RX_HDCP_VALUE,
                               IDC_RX_TX_DEVICE_IP_VALUE, IDC_RX_UPDATE,           IDC_RX_REBOOT,
                               IDC_RX_FIRMWARE_UPGRADE,   IDC_RX_FACTORY_RESET,    true,
                               {7, 300, 172, 10}};

// The six Rx calls fill DeviceOps by position, so their order must follow its fields.
const DeviceOps kRxOps{IptvRxGetLinkStatus,  IptvRxGetVideoLock, IptvRxGetHdcpStatus,
                       IptvRxGetTxIpAddress, IptvRxRebootByIp,   IptvRxFactoryReset};

using enum core::SettingId;
constexpr core::SettingId kRxDeviceFields[] = {Name, Streaming, Version};

// Reads and sends follow the Rx family's page orders; kRxDeviceFields is passed along with them.
const PageSettings kRxSettings{core::Family::Rx, core::pageReadOrder(core::Family::Rx),
                               core::pageSendOrder(core::Family::Rx), kRxDeviceFields};

}  // namespace

RxSetupPage::RxSetupPage(QWidget* parent, ui::TaskHost* host)
    : SetupPageBase(IDD_RX_SETUP, DeviceKindRx, kRxControls, kRxOps, kRxSettings, parent, host) {}

void RxSetupPage::onInitDialog() { openCommon(); }

// Runs the upgrade dialog modally on the given four-byte address with the page's task host, and
// returns when it closes.
void RxSetupPage::openUpgradeDialog(const uint8_t address[4]) {
    upgrade::RxUpgradeDialog dialog(this, m_host);
    dialog.setTargetAddress(address);
    ui::runModal(dialog);
}

}  // namespace kweave::setup
