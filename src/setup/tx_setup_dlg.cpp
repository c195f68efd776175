/*
 * The transmitter setup page, built on SetupPageBase with a table of its control IDs and the
 * device calls for link status, video lock, HDCP, reboot and factory reset. settingsReader hands
 * back a reader that holds its own copy of the address and the starting settings; the result
 * reaches the page only when the returned closure runs applySettings, which stores m_settings and
 * fills the controls. updateSteps then compares each control with m_settings, so m_settings is the
 * baseline that decides which settings are sent. After a reboot with DHCP off, the selected entry
 * takes the typed address.
 */
#include "tx_setup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "diagnostics.h"
#include "ipv4_field.h"
#include "modal.h"
#include "resource_ids.h"
#include "setup_conversions.h"
#include "device_text.h"
#include "setup_update_steps.h"
#include "txupgradedialog.h"

using namespace kweave::res;
using namespace kweave::setup;
using kweave::ui::Ipv4Field;

namespace {

// Reading order: the left column top to bottom (each row left to right),
// then the right column, then the buttons along the bottom.
const PageControls kTxControls{
    IDC_TX_DEVICE_LIST, IDC_TX_NAME_VALUE,  IDC_TX_IP_VALUE, IDC_TX_LAN_VALUE,
    IDC_TX_VIDEO_LOCK_VALUE, IDC_TX_HDCP_VALUE, 0, IDC_TX_UPDATE,
    IDC_TX_REBOOT,      IDC_TX_FIRMWARE_UPGRADE, IDC_TX_FACTORY_RESET, false,
    {7, 304, 172, 10},
    {IDC_TX_DEVICE_LIST, IDC_TX_DEVICE_NAME, IDC_TX_GROUP_ID, IDC_TX_BAUD_RATE, IDC_TX_MAC, IDC_TX_STREAMING_MODE,
     IDC_TX_IP_ADDRESS, IDC_TX_NETMASK, IDC_TX_GATEWAY, IDC_TX_DHCP, IDC_TX_BITRATE_FHD, IDC_TX_BITRATE_HD,
     IDC_TX_BITRATE_SD, IDC_TX_DOWNSCALE_FHD, IDC_TX_DOWNSCALE_HD, IDC_TX_OUTPUT_PATH, IDC_TX_UPDATE, IDC_TX_REBOOT,
     IDC_TX_FIRMWARE_UPGRADE, IDC_TX_FACTORY_RESET}};

// The slots follow DeviceOps' order; the fourth is left empty for a transmitter.
const DeviceOps kTxOps{IptvTxGetLinkStatus, IptvTxGetVideoLock, IptvTxGetHdcpStatus, nullptr,
                       IptvTxRebootByIp,    IptvTxFactoryReset};

}  // namespace

IPTV_Tx_SetupDlg::IPTV_Tx_SetupDlg(QWidget* parent)
    : SetupPageBase(IDD_TX_SETUP, DeviceKindTx, kTxControls, kTxOps, parent) {
    kweave::diagPrintf("DoDataExchange \n");
}

void IPTV_Tx_SetupDlg::onInitDialog() {
    kweave::diagPrintf("OnInitDialog  deviceIndex %d\n", m_deviceIndex);
    // These four combo boxes start on their first entry before openCommon runs.
    for (int id : {IDC_TX_OUTPUT_PATH, IDC_TX_BAUD_RATE, IDC_TX_DOWNSCALE_FHD, IDC_TX_DOWNSCALE_HD})
        bind<QComboBox>(id)->setCurrentIndex(0);
    openCommon();
}

void IPTV_Tx_SetupDlg::initEntryDisplay() {
    kweave::diagPrintf("SetInitEntryDisplay \n");
    // Until a device answers, both versions read as dashes and every number field is blank.
    for (int id : {IDC_TX_VERSION_VALUE, IDC_TX_ENCODER_VERSION_VALUE})
        bind<QLabel>(id)->setText(QStringLiteral("-----"));
    for (int id : {IDC_TX_BITRATE_FHD, IDC_TX_BITRATE_HD, IDC_TX_BITRATE_SD, IDC_TX_GROUP_ID, IDC_TX_MAC})
        bind<QLineEdit>(id)->clear();
    for (int id : {IDC_TX_IP_ADDRESS, IDC_TX_NETMASK, IDC_TX_GATEWAY})
        bind<Ipv4Field>(id)->setAddress({0, 0, 0, 0});
    for (int id : {IDC_TX_OUTPUT_PATH, IDC_TX_BAUD_RATE, IDC_TX_DOWNSCALE_FHD, IDC_TX_DOWNSCALE_HD})
        bind<QComboBox>(id)->setCurrentIndex(0);
    bind<QCheckBox>(IDC_TX_DHCP)->setChecked(false);
}

void IPTV_Tx_SetupDlg::clearDeviceFields() {
    bind<QLineEdit>(IDC_TX_DEVICE_NAME)->clear();
    // Index -1 shows no streaming mode at all, rather than the first entry.
    bind<QComboBox>(IDC_TX_STREAMING_MODE)->setCurrentIndex(-1);
}

// With fresh false the read starts from m_settings, so downscale and version values that fail to
// read keep what the page already shows. With no selected entry the address stays 0.0.0.0.
SettingsReader IPTV_Tx_SetupDlg::settingsReader(bool fresh) {
    const DeviceEntry* entry = selectedEntry();
    std::array<uint8_t, 4> address{};
    if (entry)
        std::copy(entry->ipAddress, entry->ipAddress + 4, address.begin());
    // The reader captures the address and starting settings by value and never touches the
    // controls; only the closure it returns applies the result.
    return [this, address, start = fresh ? TxSettings{} : m_settings](const DeviceWork::KeepGoing& keepGoing) {
        TxSettings settings = start;
        const int answered = readTxSettings(address.data(), settings, keepGoing);
        return SettingsReading{answered, [this, settings] { applySettings(settings); }};
    };
}

void IPTV_Tx_SetupDlg::applySettings(const TxSettings& settings) {
    m_settings = settings;
    showDeviceSettings();
}

void IPTV_Tx_SetupDlg::showDeviceSettings() {
    const TxSettings& s = m_settings;
    bind<QCheckBox>(IDC_TX_DHCP)->setChecked(s.dhcpMode == 1);
    // Output paths 1 to 3 show at the same index; any other value shows index 0, so 2 shows index
    // 2 and 7 shows index 0.
    bind<QComboBox>(IDC_TX_OUTPUT_PATH)->setCurrentIndex(s.outputPath >= 1 && s.outputPath <= 3 ? s.outputPath : 0);
    bind<QLineEdit>(IDC_TX_GROUP_ID)->setText(QString::number(s.groupId));
    bind<QComboBox>(IDC_TX_BAUD_RATE)->setCurrentIndex(baudRatePosition(s.uartBaudRate));
    bind<QComboBox>(IDC_TX_DOWNSCALE_FHD)
        ->setCurrentIndex(s.downscaleFullHd == 1 || s.downscaleFullHd == 2 ? s.downscaleFullHd : 0);
    // The HD downscale is stored one above its combo index: 2 shows index 1, and every other value
    // shows index 0. updateSteps adds the one back.
    bind<QComboBox>(IDC_TX_DOWNSCALE_HD)->setCurrentIndex(s.downscaleHd == 2 ? 1 : 0);
    // Streaming mode 1 shows index 1, and every other value shows index 0.
    bind<QComboBox>(IDC_TX_STREAMING_MODE)->setCurrentIndex(s.streamingMode == 1 ? 1 : 0);
    bind<QLineEdit>(IDC_TX_BITRATE_FHD)->setText(QString::number(s.bitrateFullHd));
    bind<QLineEdit>(IDC_TX_BITRATE_HD)->setText(QString::number(s.bitrateHd));
    bind<QLineEdit>(IDC_TX_BITRATE_SD)->setText(QString::number(s.bitrateSd));
    showIpConfig(*this, {IDC_TX_IP_ADDRESS, IDC_TX_NETMASK, IDC_TX_GATEWAY}, s.ipConfig);
    bind<QLineEdit>(IDC_TX_MAC)->setText(kweave::ui::macText(s.macAddress));
    bind<QLineEdit>(IDC_TX_DEVICE_NAME)->setText(kweave::ui::nameText(s.deviceName));
    showEntry(s.deviceName);
    bind<QLabel>(IDC_TX_VERSION_VALUE)->setText(versionText(s.txVersion));
    bind<QLabel>(IDC_TX_ENCODER_VERSION_VALUE)->setText(versionText(s.encoderVersion));
}

// Each step pairs a value taken from a control with its counterpart in m_settings, and the steps
// go out in the order listed.
std::vector<UpdateStep> IPTV_Tx_SetupDlg::updateSteps() {
    const DeviceEntry* entry = selectedEntry();
    std::array<uint8_t, 4> a{};
    std::copy(entry->ipAddress, entry->ipAddress + 4, a.begin());
    const TxSettings& s = m_settings;
    const std::shared_ptr<SentEntry> sent = sentEntry();
    auto pos = [this](int id) { return bind<QComboBox>(id)->currentIndex(); };
    // Bitrates and the group ID are parsed with leadingNumberLow16, and each is compared as an int
    // with its stored value.
    auto number = [this](int id) { return leadingNumberLow16(bind<QLineEdit>(id)->text()); };
    const int path = pos(IDC_TX_OUTPUT_PATH);
    const uint16_t group = number(IDC_TX_GROUP_ID);
    const QString name = bind<QLineEdit>(IDC_TX_DEVICE_NAME)->text();
    std::vector<UpdateStep> steps{
        sendIfChanged("DHCP mode", bind<QCheckBox>(IDC_TX_DHCP)->isChecked() ? 1 : 0, s.dhcpMode,
                      [a](int v) { return IptvTxSetDhcpModeByIp(a.data(), v); }),
        sendIfChanged("stream output path", path >= 1 && path <= 3 ? path : 0, s.outputPath,
                      [a](int v) { return IptvTxSetOutputPath(a.data(), v); }),
        sendIfChanged("UART baud rate", baudRateAt(pos(IDC_TX_BAUD_RATE)), s.uartBaudRate,
                      [a](int v) { return IptvTxSetBaudRate(a.data(), v); }),
        groupStep(group, int{s.groupId}, [a, sent](int v) {
            // A group ID the device accepts is also recorded in the shared sent entry, and the
            // second closure passes the new group to keepSentGroup.
            const int result = IptvTxSetGroupIdByIp(a.data(), v);
            if (result == 0)
                sent->store([v](DeviceEntry& e) { e.groupId = static_cast<uint16_t>(v); });
            return result;
        }, [this, group] { keepSentGroup(group); }),
        sendIfChanged("Full HD downscaling", pos(IDC_TX_DOWNSCALE_FHD), s.downscaleFullHd,
                      [a](int v) { return IptvTxSetDownscale(a.data(), 0, v); }),
        sendIfChanged("HD downscaling", pos(IDC_TX_DOWNSCALE_HD) + 1, s.downscaleHd,
                      [a](int v) { return IptvTxSetDownscale(a.data(), 1, v); }),
        sendIfChanged("Full HD bitrate", int{number(IDC_TX_BITRATE_FHD)}, int{s.bitrateFullHd},
                      [a](int v) { return IptvTxSetBitrate(a.data(), TxStreamFullHd, v); }),
        sendIfChanged("HD bitrate", int{number(IDC_TX_BITRATE_HD)}, int{s.bitrateHd},
                      [a](int v) { return IptvTxSetBitrate(a.data(), TxStreamHd, v); }),
        sendIfChanged("SD bitrate", int{number(IDC_TX_BITRATE_SD)}, int{s.bitrateSd},
                      [a](int v) { return IptvTxSetBitrate(a.data(), TxStreamSd, v); }),
        ipConfigStep(*this, {IDC_TX_IP_ADDRESS, IDC_TX_NETMASK, IDC_TX_GATEWAY}, s.ipConfig,
                     [a](const uint8_t* v) { return IptvTxSetIpAddressByIp(a.data(), v); }),
        macStep(bind<QLineEdit>(IDC_TX_MAC)->text(), s.macAddress,
                [a](const uint8_t* v) { return IptvTxSetMacAddress(a.data(), v); }),
        thenOnGui(nameStep(name, s.deviceName, [a, sent](const uint8_t* v) {
            // On success the name bytes, sizeof e.name of them, are copied into the sent entry.
            // thenOnGui then runs showSentName with the field built from the typed name.
            const int result = IptvTxSetDeviceNameByIp(a.data(), v);
            if (result == 0)
                sent->store([v](DeviceEntry& e) { std::memcpy(e.name, v, sizeof e.name); });
            return result;
        }), [this, field = kweave::ui::nameField(name)] { showSentName(field); }),
        sendIfChanged("streaming mode", pos(IDC_TX_STREAMING_MODE), s.streamingMode,
                      [a](int v) { return IptvTxSetStreamingMode(a.data(), v); }),
    };
    return steps;
}

void IPTV_Tx_SetupDlg::afterRebootCountdown() {
    // A fixed address takes effect with the reboot; later exchanges go there.
    DeviceEntry* entry = selectedEntry();
    // With no entry, or with DHCP on, the entry keeps the address it already has.
    if (!entry || bind<QCheckBox>(IDC_TX_DHCP)->isChecked())
        return;
    const Ipv4Field::Octets address = bind<Ipv4Field>(IDC_TX_IP_ADDRESS)->address();
    std::copy(address.begin(), address.end(), entry->ipAddress);
}

void IPTV_Tx_SetupDlg::openUpgradeDialog(const uint8_t address[4]) {
    CTxUpgradeDialog dialog(this);
    dialog.setTargetAddress(address);
    // Runs modal, aimed at the address the base page passes in.
    kweave::ui::runModal(dialog);
}
