/*
 * A dialog that reads one device's address, netmask, gateway and DHCP mode and sends changes back
 * to it. onInitDialog copies the device link's table for m_deviceKind into m_deviceList and fills
 * the combo with its names. Choosing an entry runs LoadDevice, whose reads run inside m_deviceWork
 * and whose results reach the fields through showLoaded. m_ipConfig and m_dhcpMode hold what was
 * last read, and Update sends them with the edited values to sendIpUpdate, then records a new
 * fixed address in both the device link's table and m_deviceList. m_selIndex is -1 while nothing
 * usable is shown, which blocks Update.
 */
#include "iptv_setup_ip.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "dialog_builder.h"
#include "device_text.h"
#include "diagnostics.h"
#include "drop_down_combo.h"
#include "ipv4_field.h"
#include "modal.h"
#include "network_settings.h"
#include "ok_dialog.h"
#include "resource_ids.h"
#include "device_table.h"
#include "setup_ip_update.h"

namespace res = kweave::res;
namespace ui = kweave::ui;
using kweave::diagPrintf;

namespace {

// Commands go to the limited broadcast address and pick the device by its MAC.
constexpr const uint8_t* kBroadcast = kweave::kLimitedBroadcast.data();


// Copies 4 bytes starting at bytes; the caller keeps those bytes in range.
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
      m_Btn_Update(ui::requireControl<QPushButton>(this, res::IDC_SETUP_IP_UPDATE)),
      m_work(*this, *m_Cmb_Device, {7, 186, 233, 10}) {
    // Enter does nothing here, whichever control has the focus.
    kweave::setup::disarmEnter(*this);
    kweave::setup::setReadingOrder(*this, {res::IDC_SETUP_IP_DEVICE_LIST, res::IDC_SETUP_IP_ADDRESS,
                                       res::IDC_SETUP_IP_NETMASK, res::IDC_SETUP_IP_GATEWAY, res::IDC_SETUP_IP_DHCP,
                                       res::IDC_SETUP_IP_UPDATE});
    // A choice in the list, not every close of it, selects a device.
    connect(m_Cmb_Device, &QComboBox::activated, this, [this] { OnCbnSelendokComboDeviceList(); });
    connect(m_Chk_Dhcp, &QCheckBox::clicked, this, [this] { OnBnClickedCheckDhcp(); });
    connect(m_Btn_Update, &QPushButton::clicked, this, [this] { OnBnClickedUpdate(); });
}

// Frees the copy of the device table taken by onInitDialog.
IPTV_SETUP_IP::~IPTV_SETUP_IP() { IptvFreeDeviceArray(&m_deviceList); }

void IPTV_SETUP_IP::onInitDialog() {
    // Freed first, so running the init again does not keep the old copy.
    IptvFreeDeviceArray(&m_deviceList);
    IptvGetDeviceArray(m_deviceKind, &m_deviceList);
    m_Cmb_Device->clear();
    for (int i = 0; i < m_deviceList.entryCount; ++i) {
        m_Cmb_Device->insertItem(i, ui::nameText(m_deviceList.items[i].name));
    }
    // With no devices, Update stays disabled and m_selIndex keeps whatever value it had.
    if (m_deviceList.entryCount == 0) {
        m_Btn_Update->setEnabled(false);
        return;
    }
    m_Cmb_Device->setCurrentIndex(0);
    LoadDevice(0);
    // showLoaded later sets this again, to 0 or to -1 if the device did not answer.
    m_selIndex = 0;
}

void IPTV_SETUP_IP::LoadDevice(int index) {
    m_Btn_Update->setEnabled(true);
    diagPrintf("tDeviceArray count:%d ,index:%d\n", m_deviceList.entryCount, index);
    diagPrintf("PARVO_COMMAND_BROADCAST tDeviceArray count:%d ,index:%d\n", m_deviceList.entryCount, index);
    std::array<uint8_t, 6> mac{};
    // The MAC is copied by value, so the work holds its own copy and does not read m_deviceList.
    std::copy_n(m_deviceList.items[index].mac, 6, mac.begin());
    const QString name = ui::nameText(m_deviceList.items[index].name);
    m_work.begin(QStringLiteral("Reading %1 ...").arg(name));
    m_deviceWork.start([this, mac, index, name](const kweave::setup::DeviceWork::KeepGoing& keepGoing) {
        // Each device starts from nothing: a read that fails must not show
        // what the device shown before had.
        LoadResult loaded;
        // Each read that returns 0 counts, so answered ends as 0, 1 or 2.
        if (IptvRxGetIpAddress(kBroadcast, loaded.config.data(), mac.data()) == 0)
            ++loaded.answered;
        // The DHCP read is skipped once keepGoing reports that the work should stop.
        if (keepGoing() && IptvRxGetDhcpMode(kBroadcast, &loaded.dhcp, mac.data()) == 0)
            ++loaded.answered;
        // The results travel in the Apply closure, and no member is touched until showLoaded runs.
        return kweave::setup::DeviceWork::Apply([this, index, name, loaded] { showLoaded(index, name, loaded); });
    });
}

void IPTV_SETUP_IP::showLoaded(int index, const QString& name, const LoadResult& loaded) {
    // The bytes are kept even when nothing answered, so m_ipConfig then holds LoadResult's default
    // contents.
    std::copy(loaded.config.begin(), loaded.config.end(), m_ipConfig);
    m_dhcpMode = loaded.dhcp;
    if (loaded.answered == 0) {
        m_work.end(QStringLiteral("%1 is not answering.").arg(name));
        // Nothing to compare an Update with: choosing the device again reads
        // it again.
        showConfig();
        m_Chk_Dhcp->setChecked(false);
        setAddressFieldsEnabled(false);
        m_Btn_Update->setEnabled(false);
        m_selIndex = -1;
        return;
    }
    m_work.end();
    m_selIndex = index;
    showConfig();
    m_Chk_Dhcp->setChecked(m_dhcpMode == 1);
    // Mode 1 ticks the DHCP box and locks the address fields; any other value unticks it and
    // unlocks them.
    setAddressFieldsEnabled(m_dhcpMode != 1);
}

// m_ipConfig is 12 bytes: the address at 0, the netmask at 4 and the gateway at 8.
void IPTV_SETUP_IP::showConfig() {
    m_Ip_Address->setAddress(octetsAt(m_ipConfig));
    m_Ip_Netmask->setAddress(octetsAt(m_ipConfig + 4));
    m_Ip_Gateway->setAddress(octetsAt(m_ipConfig + 8));
}

void IPTV_SETUP_IP::setAddressFieldsEnabled(bool enabled) {
    for (ui::Ipv4Field* field : {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway})
        field->setEnabled(enabled);
}

// Writes the same 12-byte layout that showConfig reads.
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
    // A choice of the device already shown, an index out of range, or a choice made while work
    // runs is ignored. After a failed read m_selIndex is -1, so choosing the same index reads the
    // device again.
    if (index == m_selIndex || index < 0 || index >= m_deviceList.entryCount || m_deviceWork.busy())
        return;
    m_selIndex = index;
    LoadDevice(index);
}

// Only locks or unlocks the fields; nothing is sent until Update.
void IPTV_SETUP_IP::OnBnClickedCheckDhcp() { setAddressFieldsEnabled(!m_Chk_Dhcp->isChecked()); }

void IPTV_SETUP_IP::OnBnClickedUpdate() {
    // Ignored while m_selIndex is -1 or while work runs.
    if (m_selIndex < 0 || m_selIndex >= m_deviceList.entryCount || m_deviceWork.busy())
        return;
    // Holds by value everything the work needs: what the operator entered beside what was last
    // read (shownConfig, shownDhcp), so that sendIpUpdate can compare them.
    struct Request {
        std::array<uint8_t, 6> mac;
        std::array<uint8_t, 12> config;
        std::array<uint8_t, 12> shownConfig;
        int dhcp;
        int shownDhcp;
    } request{};
    // A copy, so the work does not touch m_deviceList until Apply.
    const DeviceEntry entry = m_deviceList.items[m_selIndex];
    std::copy_n(entry.mac, 6, request.mac.begin());
    readAddressFields(request.config.data());
    std::copy_n(m_ipConfig, 12, request.shownConfig.begin());
    request.dhcp = m_Chk_Dhcp->isChecked() ? 1 : 0;
    request.shownDhcp = m_dhcpMode;
    const int index = m_selIndex;
    const QString name = ui::nameText(entry.name);
    m_work.begin(QStringLiteral("Sending to %1 ...").arg(name));
    m_deviceWork.start([this, request, entry, index](const kweave::setup::DeviceWork::KeepGoing& keepGoing) {
        kweave::setup::IpUpdateRequest send;
        send.mac = request.mac.data();
        send.config = request.config.data();
        send.shownConfig = request.shownConfig.data();
        send.dhcp = request.dhcp;
        send.shownDhcp = request.shownDhcp;
        const kweave::setup::IpUpdateResult result = kweave::setup::sendIpUpdate(send, keepGoing);
        // The device now answers at its new fixed address: the device table
        // says so too, so the scan page sends nothing stale back.
        DeviceEntry changed = entry;
        const bool moved = result.newAddress.has_value();
        if (moved) {
            std::copy(result.newAddress->begin(), result.newAddress->end(), changed.ipAddress);
            // The device link's table is updated from inside the work, matched by MAC with index
            // as the hint.
            kweave::setup::storeDeviceEntry(m_deviceKind, index, changed);
        }
        return kweave::setup::DeviceWork::Apply([this, index, changed, moved, failures = result.failures] {
            // The entry is written only if index still falls inside m_deviceList.
            if (moved && index < m_deviceList.entryCount)
                m_deviceList.items[index] = changed;
            showUpdateMessage(failures);
        });
    });
}

void IPTV_SETUP_IP::showUpdateMessage(const QStringList& failures) {
    m_work.end();
    // Update comes back once the operator has read the message.
    kweave::setup::parkFocus(*m_Cmb_Device, {m_Btn_Update});
    // Stays disabled while the modal message is open.
    m_Btn_Update->setEnabled(false);
    OK message(this);
    message.SetCaption(QStringLiteral("warning"));
    // A failed command must not read as success.
    message.SetMessage(failures.isEmpty() ? QStringLiteral("Update Success!")
                                          : QStringLiteral("Update failed:\n") + failures.join(QLatin1Char('\n')));
    ui::runModal(message);
    m_Btn_Update->setEnabled(true);
}

void IPTV_SETUP_IP::reject() {
    Dialog::reject();
    // Asks any running read or update to stop once the dialog has closed.
    m_deviceWork.stop();
}
