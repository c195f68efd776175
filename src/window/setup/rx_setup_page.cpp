#include "rx_setup_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ipv4_field.h"
#include "modal.h"
#include "resource_ids.h"
#include "rx_upgrade_dialog.h"
#include "device_text.h"
#include "setup_page_forms.h"

namespace kweave::setup {

using namespace res;
using ui::Ipv4Field;

namespace {

const PageControls kRxControls{IDC_RX_DEVICE_LIST,  IDC_RX_NAME_VALUE,       IDC_RX_IP_VALUE,
                               IDC_RX_LAN_VALUE,    IDC_RX_VIDEO_LOCK_VALUE, IDC_RX_HDCP_VALUE,
                               IDC_RX_TX_DEVICE_IP_VALUE, IDC_RX_UPDATE,     IDC_RX_REBOOT,
                               IDC_RX_FIRMWARE_UPGRADE, IDC_RX_FACTORY_RESET, true,
                               {7, 300, 172, 10},
                               // Reading order: the left column top to bottom (each row left to right),
                               // then the right column, then the buttons along the bottom.
                               {IDC_RX_DEVICE_LIST, IDC_RX_DEVICE_NAME, IDC_RX_GROUP_ID, IDC_RX_BAUD_RATE, IDC_RX_MAC,
                                IDC_RX_STREAMING_MODE, IDC_RX_IP_ADDRESS, IDC_RX_NETMASK, IDC_RX_GATEWAY, IDC_RX_DHCP,
                                IDC_RX_SCREEN_MODE, IDC_RX_OSD_MODE, IDC_RX_UPDATE, IDC_RX_REBOOT,
                                IDC_RX_FIRMWARE_UPGRADE, IDC_RX_FACTORY_RESET}};

const DeviceOps kRxOps{IptvRxGetLinkStatus, IptvRxGetVideoLock, IptvRxGetHdcpStatus, IptvRxGetTxIpAddress,
                       IptvRxRebootByIp,    IptvRxFactoryReset};

const std::array<int, 3> kIpFields{IDC_RX_IP_ADDRESS, IDC_RX_NETMASK, IDC_RX_GATEWAY};

using enum core::SettingId;
const SettingControl kRxSettingControls[] = {
    {Dhcp, {IDC_RX_DHCP}},
    {Screen, {IDC_RX_SCREEN_MODE}},
    {Group, {IDC_RX_GROUP_ID}},
    {Baud, {IDC_RX_BAUD_RATE}},
    {Ip, kIpFields},
    {Mac, {IDC_RX_MAC}},
    {Name, {IDC_RX_DEVICE_NAME}},
    {Osd, {IDC_RX_OSD_MODE}},
    {Streaming, {IDC_RX_STREAMING_MODE}},
    {Version, {IDC_RX_VERSION_VALUE}},
};

const PageSettings kRxSettings{core::Family::Rx, core::pageReadOrder(core::Family::Rx),
                               core::pageSendOrder(core::Family::Rx),
                               kRxSettingControls};

}  // namespace

RxSetupPage::RxSetupPage(QWidget* parent, ui::TaskHost* host)
    : SetupPageBase(IDD_RX_SETUP, DeviceKindRx, kRxControls, kRxOps, kRxSettings, parent, host) {}

void RxSetupPage::onInitDialog() {
    openCommon();
}

void RxSetupPage::initEntryDisplay() {
    for (int id : {IDC_RX_GROUP_ID, IDC_RX_MAC})
        bind<QLineEdit>(id)->clear();
    for (int id : kIpFields)
        bind<Ipv4Field>(id)->setAddress({0, 0, 0, 0});
    for (int id : {IDC_RX_BAUD_RATE, IDC_RX_SCREEN_MODE, IDC_RX_OSD_MODE})
        bind<QComboBox>(id)->setCurrentIndex(0);
    bind<QCheckBox>(IDC_RX_DHCP)->setChecked(false);
}

void RxSetupPage::clearDeviceFields() {
    bind<QLineEdit>(IDC_RX_DEVICE_NAME)->clear();
    bind<QComboBox>(IDC_RX_STREAMING_MODE)->setCurrentIndex(-1);
    bind<QLabel>(IDC_RX_VERSION_VALUE)->setText(QStringLiteral("-----"));
}

void RxSetupPage::openUpgradeDialog(const uint8_t address[4]) {
    upgrade::RxUpgradeDialog dialog(this, m_host);
    dialog.setTargetAddress(address);
    ui::runModal(dialog);
}

}  // namespace kweave::setup
