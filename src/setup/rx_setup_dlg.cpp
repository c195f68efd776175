/*
 * Fills the shared setup page with the receiver's controls and device commands, and supplies the
 * receiver-specific parts the base page calls: clearing the controls, reading every setting on a
 * worker, showing the result, and building the Update steps. m_settings holds the values last read
 * from the device. showDeviceSettings maps them into the controls, and updateSteps compares each
 * control with them so that only changed settings are sent. Read results reach m_settings only
 * through the GUI-thread change that settingsReader returns, which calls applySettings.
 */
#include "rx_setup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "ipv4_field.h"
#include "modal.h"
#include "resource_ids.h"
#include "rxupgradedialog.h"
#include "setup_conversions.h"
#include "device_text.h"
#include "setup_update_steps.h"

using namespace kweave::res;
using namespace kweave::setup;
using kweave::ui::Ipv4Field;

namespace {

// The receiver page has a transmitter-address label, and its reboot worker disables every button
// rather than only Update and Reboot.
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

// Listed in DeviceOps field order: link, video lock, HDCP, transmitter address, reboot, factory
// reset. The receiver page supplies the transmitter-address read that a page without one leaves
// null.
const DeviceOps kRxOps{IptvRxGetLinkStatus, IptvRxGetVideoLock, IptvRxGetHdcpStatus, IptvRxGetTxIpAddress,
                       IptvRxRebootByIp,    IptvRxFactoryReset};

// Address, netmask and gateway, in the order ipConfig holds them, so field i maps to bytes 4i to
// 4i+3.
const IpFieldIds kIpFields{IDC_RX_IP_ADDRESS, IDC_RX_NETMASK, IDC_RX_GATEWAY};

}  // namespace

IPTV_Rx_SetupDlg::IPTV_Rx_SetupDlg(QWidget* parent)
    : SetupPageBase(IDD_RX_SETUP, DeviceKindRx, kRxControls, kRxOps, parent) {}

// openCommon comes last, after the page's own opening, as the base page expects; it binds the
// shared controls and fills the device list.
void IPTV_Rx_SetupDlg::onInitDialog() {
    openCommon();
}

void IPTV_Rx_SetupDlg::initEntryDisplay() {
    for (int id : {IDC_RX_GROUP_ID, IDC_RX_MAC})
        bind<QLineEdit>(id)->clear();
    for (int id : kIpFields)
        bind<Ipv4Field>(id)->setAddress({0, 0, 0, 0});
    for (int id : {IDC_RX_BAUD_RATE, IDC_RX_SCREEN_MODE, IDC_RX_OSD_MODE})
        bind<QComboBox>(id)->setCurrentIndex(0);
    bind<QCheckBox>(IDC_RX_DHCP)->setChecked(false);
}

void IPTV_Rx_SetupDlg::clearDeviceFields() {
    bind<QLineEdit>(IDC_RX_DEVICE_NAME)->clear();
    // Index -1 leaves the combo with no selection, so it shows neither mode until a read fills it.
    bind<QComboBox>(IDC_RX_STREAMING_MODE)->setCurrentIndex(-1);
    bind<QLabel>(IDC_RX_VERSION_VALUE)->setText(QStringLiteral("-----"));
}

// When fresh is set, the read starts from empty settings. Otherwise it starts from the last values
// read, so a read the device misses keeps its previous value instead of zero.
SettingsReader IPTV_Rx_SetupDlg::settingsReader(bool fresh) {
    const DeviceEntry* entry = selectedEntry();
    // With no selected entry, the address stays 0.0.0.0.
    std::array<uint8_t, 4> address{};
    if (entry)
        std::copy(entry->ipAddress, entry->ipAddress + 4, address.begin());
    // The address and the starting settings are captured by value, so the worker that runs the
    // read does not touch the page or its selection.
    return [this, address, start = fresh ? RxSettings{} : m_settings](const DeviceWork::KeepGoing& keepGoing) {
        RxSettings settings = start;
        const int answered = readRxSettings(address.data(), settings, keepGoing);
        // The GUI-thread change carries its own copy of what was read, and only that change writes
        // m_settings.
        return SettingsReading{answered, [this, settings] { applySettings(settings); }};
    };
}

void IPTV_Rx_SetupDlg::applySettings(const RxSettings& settings) {
    m_settings = settings;
    showDeviceSettings();
}

void IPTV_Rx_SetupDlg::showDeviceSettings() {
    const RxSettings& s = m_settings;
    bind<QCheckBox>(IDC_RX_DHCP)->setChecked(s.dhcpMode == 1);
    // The mapping is inverted: device screen mode 0 shows position 1, and any other value shows
    // position 0.
    bind<QComboBox>(IDC_RX_SCREEN_MODE)->setCurrentIndex(s.screenMode == 0 ? 1 : 0);
    bind<QLineEdit>(IDC_RX_GROUP_ID)->setText(QString::number(s.groupId));
    bind<QComboBox>(IDC_RX_BAUD_RATE)->setCurrentIndex(baudRatePosition(s.uartBaudRate));
    showIpConfig(*this, kIpFields, s.ipConfig);
    bind<QLineEdit>(IDC_RX_MAC)->setText(kweave::ui::macText(s.macAddress));
    bind<QLineEdit>(IDC_RX_DEVICE_NAME)->setText(kweave::ui::nameText(s.deviceName));
    // The base page shows the entry's address and name, and takes this device name into the entry
    // when the two differ.
    showEntry(s.deviceName);
    // OSD modes 1 and 2 show at their own positions; any other value, such as 5, shows position 0.
    bind<QComboBox>(IDC_RX_OSD_MODE)->setCurrentIndex(s.osdMode == 1 || s.osdMode == 2 ? s.osdMode : 0);
    // Only streaming mode 1 shows position 1; every other value shows position 0.
    bind<QComboBox>(IDC_RX_STREAMING_MODE)->setCurrentIndex(s.streamingMode == 1 ? 1 : 0);
    bind<QLabel>(IDC_RX_VERSION_VALUE)->setText(versionText(s.rxVersion));
}

// Each step compares a control with m_settings, the values last read, so a setting left untouched
// since the read sends nothing. The steps are listed in the order they are sent.
std::vector<UpdateStep> IPTV_Rx_SetupDlg::updateSteps() {
    const DeviceEntry* entry = selectedEntry();
    std::array<uint8_t, 4> a{};
    std::copy(entry->ipAddress, entry->ipAddress + 4, a.begin());
    const RxSettings& s = m_settings;
    const std::shared_ptr<SentEntry> sent = sentEntry();
    auto pos = [this](int id) { return bind<QComboBox>(id)->currentIndex(); };
    const int osd = pos(IDC_RX_OSD_MODE);
    // Read once here, so the step's send and its GUI follow-up use the same group value.
    const uint16_t group = leadingNumberLow16(bind<QLineEdit>(IDC_RX_GROUP_ID)->text());
    const QString name = bind<QLineEdit>(IDC_RX_DEVICE_NAME)->text();
    // Reverses the mappings of showDeviceSettings: screen position 1 sends 0 and any other
    // position sends 1, and an OSD position other than 1 or 2 sends 0.
    std::vector<UpdateStep> steps{
        sendIfChanged("DHCP mode", bind<QCheckBox>(IDC_RX_DHCP)->isChecked() ? 1 : 0, s.dhcpMode,
                      [a](int v) { return IptvRxSetDhcpModeByIp(a.data(), v); }),
        sendIfChanged("screen mode", pos(IDC_RX_SCREEN_MODE) == 1 ? 0 : 1, s.screenMode,
                      [a](int v) { return IptvRxSetScreenMode(a.data(), v); }),
        sendIfChanged("UART baud rate", baudRateAt(pos(IDC_RX_BAUD_RATE)), s.uartBaudRate,
                      [a](int v) { return IptvRxSetBaudRate(a.data(), v); }),
        groupStep(group, int{s.groupId},
                  [a, sent](int v) {
                      // Only a result of exactly 0 records the group in the shared sent entry. A
                      // positive result still counts as Sent, but leaves the entry unchanged.
                      const int result = IptvRxSetGroupIdByIp(a.data(), v);
                      if (result == 0)
                          sent->store([v](DeviceEntry& e) { e.groupId = static_cast<uint16_t>(v); });
                      return result;
                  }, [this, group] { keepSentGroup(group); }),
        ipConfigStep(*this, kIpFields, s.ipConfig,
                     [a](const uint8_t* v) { return IptvRxSetIpAddressByIp(a.data(), v); }),
        macStep(bind<QLineEdit>(IDC_RX_MAC)->text(), s.macAddress,
                [a](const uint8_t* v) { return IptvRxSetMacAddress(a.data(), v); }),
        thenOnGui(nameStep(name, s.deviceName, [a, sent](const uint8_t* v) {
            // As with the group, the sent entry takes the 32-byte name only when the device
            // returns 0.
            const int result = IptvRxSetDeviceNameByIp(a.data(), v);
            if (result == 0)
                sent->store([v](DeviceEntry& e) { std::memcpy(e.name, v, sizeof e.name); });
            return result;
        }), [this, field = kweave::ui::nameField(name)] { showSentName(field); }),
        sendIfChanged("on-screen display mode", osd == 1 || osd == 2 ? osd : 0, s.osdMode,
                      [a](int v) { return IptvRxSetOsdMode(a.data(), v); }),
        sendIfChanged("streaming mode", pos(IDC_RX_STREAMING_MODE) == 1 ? 1 : 0, s.streamingMode,
                      [a](int v) { return IptvRxSetStreamingMode(a.data(), v); }),
    };
    return steps;
}

// Runs the upgrade dialog modally for the given receiver address; the call returns once the dialog
// is closed.
void IPTV_Rx_SetupDlg::openUpgradeDialog(const uint8_t address[4]) {
    CRxUpgradeDialog dialog(this);
    dialog.setTargetAddress(address);
    kweave::ui::runModal(dialog);
}
