#include "iptv_setup_ip.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "dialog_builder.h"
#include "diagnostics.h"
#include "drop_down_combo.h"
#include "ipv4_field.h"
#include "modal.h"
#include "ok_dialog.h"
#include "resource_ids.h"
#include "setup_ip_update.h"
#include "text_helpers.h"

namespace res = kweave::res;
namespace ui = kweave::ui;
using kweave::diagPrintf;

namespace {

constexpr uint8_t kBroadcast[4] = {255, 255, 255, 255};


ui::Ipv4Field::Octets octetsAt(const uint8_t* bytes) {
    ui::Ipv4Field::Octets octets{};
    std::copy_n(bytes, 4, octets.begin());
    return octets;
}

}  // namespace

IPTV_SETUP_IP::IPTV_SETUP_IP(QWidget* parent)
    : Dialog(res::IDD_SETUP_IP, parent),
      m_Cmb_Device(ui::requireControl<ui::DropDownCombo>(this, res::IDC_SETUP_IP_DEVICE_LIST)),
      m_Ip_Address(ui::requireControl<ui::Ipv4Field>(this, res::IDC_SETUP_IP_ADDRESS)),
      m_Ip_Netmask(ui::requireControl<ui::Ipv4Field>(this, res::IDC_SETUP_IP_NETMASK)),
      m_Ip_Gateway(ui::requireControl<ui::Ipv4Field>(this, res::IDC_SETUP_IP_GATEWAY)),
      m_Chk_Dhcp(ui::requireControl<QCheckBox>(this, res::IDC_SETUP_IP_DHCP)),
      m_Btn_Update(ui::requireControl<QPushButton>(this, res::IDC_SETUP_IP_UPDATE)) {
    // A choice in the list, not every close of it, selects a device.
    connect(m_Cmb_Device, &QComboBox::activated, this, [this] { OnCbnSelendokComboDeviceList(); });
    connect(m_Chk_Dhcp, &QCheckBox::clicked, this, [this] { OnBnClickedCheckDhcp(); });
    connect(m_Btn_Update, &QPushButton::clicked, this, [this] { OnBnClickedUpdate(); });
}

IPTV_SETUP_IP::~IPTV_SETUP_IP() { IptvFreeDeviceArray(&m_deviceList); }

void IPTV_SETUP_IP::onInitDialog() {
    IptvFreeDeviceArray(&m_deviceList);
    IptvGetDeviceArray(m_deviceKind, &m_deviceList);
    m_Cmb_Device->clear();
    for (int i = 0; i < m_deviceList.entryCount; ++i) {
        const auto* name = reinterpret_cast<const char*>(m_deviceList.items[i].name);
        m_Cmb_Device->insertItem(i, QString::fromStdU16String(kweave::utf8ToWide(name, kDeviceNameSize)));
    }
    if (m_deviceList.entryCount == 0) {
        m_Btn_Update->setEnabled(false);
        return;
    }
    m_Cmb_Device->setCurrentIndex(0);
    LoadDevice(0);
    m_selIndex = 0;
}

void IPTV_SETUP_IP::LoadDevice(int index) {
    m_Btn_Update->setEnabled(true);
    diagPrintf("tDeviceArray count:%d ,index:%d\n", m_deviceList.entryCount, index);
    diagPrintf("PARVO_COMMAND_BROADCAST tDeviceArray count:%d ,index:%d\n", m_deviceList.entryCount, index);
    const uint8_t* mac = m_deviceList.items[index].mac;
    // A failed read leaves the last values, and the fields show them.
    IptvRxGetIpAddress(kBroadcast, m_ipConfig, mac);
    showConfig();
    int dhcp = 0;
    if (IptvRxGetDhcpMode(kBroadcast, &dhcp, mac) == 0)
        m_dhcpMode = dhcp;
    m_Chk_Dhcp->setChecked(m_dhcpMode == 1);
    setAddressFieldsEnabled(m_dhcpMode != 1);
}

void IPTV_SETUP_IP::showConfig() {
    m_Ip_Address->setAddress(octetsAt(m_ipConfig));
    m_Ip_Netmask->setAddress(octetsAt(m_ipConfig + 4));
    m_Ip_Gateway->setAddress(octetsAt(m_ipConfig + 8));
}

void IPTV_SETUP_IP::setAddressFieldsEnabled(bool enabled) {
    for (ui::Ipv4Field* field : {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway})
        field->setEnabled(enabled);
}

void IPTV_SETUP_IP::readAddressFields(uint8_t config[12]) const {
    int offset = 0;
    for (const ui::Ipv4Field* field : {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway}) {
        const ui::Ipv4Field::Octets octets = field->address();
        std::copy(octets.begin(), octets.end(), config + offset);
        offset += 4;
    }
}

void IPTV_SETUP_IP::OnCbnSelendokComboDeviceList() {
    const int index = m_Cmb_Device->currentIndex();
    diagPrintf("OnCbnSelendokComboDeviceList selIndex:%d \n", index);
    if (index == m_selIndex || index < 0 || index >= m_deviceList.entryCount)
        return;
    m_selIndex = index;
    LoadDevice(index);
}

void IPTV_SETUP_IP::OnBnClickedCheckDhcp() { setAddressFieldsEnabled(!m_Chk_Dhcp->isChecked()); }

void IPTV_SETUP_IP::OnBnClickedUpdate() {
    if (m_selIndex < 0 || m_selIndex >= m_deviceList.entryCount)
        return;
    m_Btn_Update->setEnabled(false);
    uint8_t config[12];
    readAddressFields(config);
    kweave::setup::IpUpdateRequest request;
    request.mac = m_deviceList.items[m_selIndex].mac;
    request.config = config;
    request.shownConfig = m_ipConfig;
    request.dhcp = m_Chk_Dhcp->isChecked() ? 1 : 0;
    request.shownDhcp = m_dhcpMode;
    const QStringList failures = kweave::setup::sendIpUpdate(request);

    OK message(this);
    message.SetCaption(QStringLiteral("warning"));
    // A failed command must not read as success.
    message.SetMessage(failures.isEmpty() ? QStringLiteral("Update Success!")
                                          : QStringLiteral("Update failed:\n") + failures.join(QLatin1Char('\n')));
    ui::runModal(message);
    m_Btn_Update->setEnabled(true);
}
