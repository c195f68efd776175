/*
 * Lets the operator pick a device of m_deviceKind and change its address, netmask, gateway and
 * DHCP mode, read and sent by MAC. Choosing a device starts a background read. showLoaded puts its
 * result into m_ipConfig (12 bytes: address, netmask, gateway) and m_dhcpMode, which then stand
 * for what the device holds. m_selIndex is the device shown, or -1 when it did not answer. Update
 * checks the fields, builds the change against those stored values, asks before a restart and
 * sends in the background, and finishUpdate reports the outcome. A close during an Update waits
 * for it through m_closeAfterUpdate and the shared m_closing flag.
 */
#include "setup_ip_dialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "address_check.h"
#include "dialog_builder.h"
#include "device_text.h"
#include "diagnostics.h"
#include "drop_down_combo.h"
#include "ip_change.h"
#include "ipv4_field.h"
#include "modal.h"
#include "network_settings.h"
#include "notice_dialog.h"
#include "field_check.h"
#include "harmless_default_question.h"
#include "resource_ids.h"
#include "store_device_entry.h"
#include "setup_conversions.h"
#include "setup_ip_update.h"

namespace kweave::setup {

namespace {

// Copies four bytes from bytes, which must hold at least that many; the 12-byte configuration is
// read with it at offsets 0, 4 and 8.
ui::Ipv4Field::Octets octetsAt(const uint8_t* bytes) {
    ui::Ipv4Field::Octets octets{};
    std::copy_n(bytes, 4, octets.begin());
    return octets;
}

// The three address fields, in the order of the 12 configuration bytes.
constexpr core::AddressField kFields[3] = {core::AddressField::Address, core::AddressField::Netmask,
                                           core::AddressField::Gateway};

// Names the field at kFields[index], so 0 is the address, 1 the netmask and 2 the gateway.
QString fieldName(int index) { return QString::fromStdString(core::addressFieldName(kFields[index])); }

// Position of field in kFields; a field not among the three gives 0, so the address field then
// takes the focus.
int fieldIndex(core::AddressField field) {
    for (int i = 0; i < 3; ++i) {
        if (kFields[i] == field) return i;
    }
    return 0;
}

}  // namespace

SetupIpDialog::SetupIpDialog(QWidget* parent, ui::TaskHost* host)
    : Dialog(res::IDD_SETUP_IP, parent),
      m_Cmb_Device(ui::requireControl<ui::DropDownCombo>(this, res::IDC_SETUP_IP_DEVICE_LIST)),
      m_Ip_Address(ui::requireControl<ui::Ipv4Field>(this, res::IDC_SETUP_IP_ADDRESS)),
      m_Ip_Netmask(ui::requireControl<ui::Ipv4Field>(this, res::IDC_SETUP_IP_NETMASK)),
      m_Ip_Gateway(ui::requireControl<ui::Ipv4Field>(this, res::IDC_SETUP_IP_GATEWAY)),
      m_Chk_Dhcp(ui::requireControl<QCheckBox>(this, res::IDC_SETUP_IP_DHCP)),
      m_Btn_Update(ui::requireControl<QPushButton>(this, res::IDC_SETUP_IP_UPDATE)),
      m_host(host),
      m_work(*this, *m_Cmb_Device, {7, 186, 233, 10}) {
    // Enter does nothing here, whichever control has the focus.
    disarmEnter(*this);
    // Sets the order the controls are gone through, from the device list down to Update.
    setReadingOrder(*this, {res::IDC_SETUP_IP_DEVICE_LIST, res::IDC_SETUP_IP_ADDRESS, res::IDC_SETUP_IP_NETMASK,
                            res::IDC_SETUP_IP_GATEWAY, res::IDC_SETUP_IP_DHCP, res::IDC_SETUP_IP_UPDATE});
    // A choice in the list, not every close of it, selects a device.
    connect(m_Cmb_Device, &QComboBox::activated, this, [this] { onDeviceChosen(); });
    // clicked comes only from the operator, not from setChecked, so showLoaded setting the box
    // does its own enabling of the fields.
    connect(m_Chk_Dhcp, &QCheckBox::clicked, this, [this] { onDhcpToggled(); });
    connect(m_Btn_Update, &QPushButton::clicked, this, [this] { onUpdateClicked(); });
}

SetupIpDialog::~SetupIpDialog() {
    // Closing stopped a read already; an Update keeps the dialog open.
    m_deviceTask.requestStop();
    if (m_host) m_deviceTask.handOver(*m_host);
    IptvFreeDeviceArray(&m_deviceList);
}

// A repeated init frees the earlier array first, then fetches the list afresh.
void SetupIpDialog::onInitDialog() {
    IptvFreeDeviceArray(&m_deviceList);
    IptvGetDeviceArray(m_deviceKind, &m_deviceList);
    m_Cmb_Device->clear();
    for (int i = 0; i < m_deviceList.entryCount; ++i) {
        m_Cmb_Device->insertItem(i, devicelist::nameText(m_deviceList.items[i].name));
    }
    // With no devices Update stays disabled and nothing is read.
    if (m_deviceList.entryCount == 0) {
        m_Btn_Update->setEnabled(false);
        return;
    }
    m_Cmb_Device->setCurrentIndex(0);
    loadDevice(0);
    // Marks entry 0 as shown, so choosing it again is ignored unless showLoaded sets -1 because
    // the device did not answer.
    m_selIndex = 0;
}

void SetupIpDialog::loadDevice(int index) {
    m_Btn_Update->setEnabled(true);
    diagPrintf("tDeviceArray count:%d ,index:%d\n", m_deviceList.entryCount, index);
    diagPrintf("PARVO_COMMAND_BROADCAST tDeviceArray count:%d ,index:%d\n", m_deviceList.entryCount, index);
    // The MAC and name are copied so the background task never reads m_deviceList, which
    // onInitDialog can free and refill.
    std::array<uint8_t, 6> mac{};
    std::copy_n(m_deviceList.items[index].mac, 6, mac.begin());
    const QString name = devicelist::nameText(m_deviceList.items[index].name);
    m_work.begin(QStringLiteral("Reading %1 ...").arg(name));
    m_deviceTask.startForResult([this, mac, index, name](const ui::TaskContext& task) {
        // Each device starts from nothing: a read that fails must not show
        // what the device shown before had.
        LoadResult loaded;
        // The read ends early once a stop is requested, as on closing.
        const core::IpConfigByMac read = core::readIpConfigByMac(mac, [&task] { return !task.stopRequested(); });
        // Each part the device did not return keeps LoadResult's default. answered counts the
        // parts that came back, so a device giving addresses but no DHCP mode has 1 and counts as
        // answering.
        loaded.config = read.addresses.value_or(loaded.config);
        loaded.dhcp = read.dhcp.value_or(loaded.dhcp);
        loaded.answered = (read.addresses ? 1 : 0) + (read.dhcp ? 1 : 0);
        return std::function<void()>([this, index, name, loaded] { showLoaded(index, name, loaded); });
    });
}

// Runs with the read's result. m_ipConfig and m_dhcpMode are replaced even when nothing answered,
// so no earlier device's values remain to compare an Update with.
void SetupIpDialog::showLoaded(int index, const QString& name, const LoadResult& loaded) {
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
        // With -1, Update's guard refuses and onDeviceChosen accepts any entry, this same one
        // included.
        m_selIndex = -1;
        return;
    }
    m_work.end();
    m_selIndex = index;
    showConfig();
    // Only a mode of 1 counts as DHCP, and the address fields can then not be edited.
    m_Chk_Dhcp->setChecked(m_dhcpMode == 1);
    setAddressFieldsEnabled(m_dhcpMode != 1);
}

// Shows bytes 0-3 as the address, 4-7 as the netmask and 8-11 as the gateway.
void SetupIpDialog::showConfig() {
    m_Ip_Address->setAddress(octetsAt(m_ipConfig));
    m_Ip_Netmask->setAddress(octetsAt(m_ipConfig + 4));
    m_Ip_Gateway->setAddress(octetsAt(m_ipConfig + 8));
}

void SetupIpDialog::setAddressFieldsEnabled(bool enabled) {
    for (ui::Ipv4Field* field : {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway}) field->setEnabled(enabled);
}

// Writes the three fields back into 12 bytes of config in the same layout, disabled fields
// included.
void SetupIpDialog::readAddressFields(uint8_t config[12]) const {
    int offset = 0;
    for (const ui::Ipv4Field* field : {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway}) {
        const ui::Ipv4Field::Octets octets = field->address();
        std::copy(octets.begin(), octets.end(), config + offset);
        offset += 4;
    }
}

void SetupIpDialog::onDeviceChosen() {
    const int index = m_Cmb_Device->currentIndex();
    diagPrintf("OnCbnSelendokComboDeviceList selIndex:%d \n", index);
    // Ignored for the entry already shown, for an index outside the list (-1 when the list has no
    // current item) and while a read or Update runs.
    if (index == m_selIndex || index < 0 || index >= m_deviceList.entryCount || m_deviceTask.running()) return;
    // Set before the read, so a repeated choice of this entry is ignored.
    m_selIndex = index;
    loadDevice(index);
}

// Turning DHCP on only disables the fields; their values stay and are still read into the request.
void SetupIpDialog::onDhcpToggled() { setAddressFieldsEnabled(!m_Chk_Dhcp->isChecked()); }

// The edit passes three checks, each of which can stop the Update with a warning: the field
// octets, then the fixed addresses when they change, then the restart question.
void SetupIpDialog::onUpdateClicked() {
    if (m_selIndex < 0 || m_selIndex >= m_deviceList.entryCount || m_deviceTask.running()) return;
    // Nothing goes out before every field passed and a restart was agreed.
    if (!addressFieldsPass()) return;
    // A snapshot of the edit and of what was last read. It is copied into the task, so the task
    // reads neither the controls nor the members while it runs.
    struct Request {
        std::array<uint8_t, 6> mac;
        std::array<uint8_t, 12> config;
        std::array<uint8_t, 12> shownConfig;
        int dhcp;
        int shownDhcp;
    } request{};
    const DeviceEntry entry = m_deviceList.items[m_selIndex];
    std::copy_n(entry.mac, 6, request.mac.begin());
    readAddressFields(request.config.data());
    std::copy_n(m_ipConfig, 12, request.shownConfig.begin());
    request.dhcp = m_Chk_Dhcp->isChecked() ? 1 : 0;
    request.shownDhcp = m_dhcpMode;
    // Compares the edit with the values last read; its addresses and reboot flags decide whether
    // the two checks below run.
    const core::IpChange change = core::ipChangeFromEdit(request.mac, request.shownConfig, request.shownDhcp == 1,
                                                         request.config, request.dhcp == 1);
    const QString name = devicelist::nameText(entry.name);
    if (change.addresses && !fixedAddressesPass(request.config.data())) return;
    if (change.reboot && !restartConfirmed(request.config.data(), request.dhcp == 1, name)) return;
    const int index = m_selIndex;
    // m_updating makes reject wait for this Update. m_closing is cleared because finishUpdate
    // leaves it set after an earlier deferred close.
    m_updating = true;
    m_closing->store(false);
    m_work.begin(QStringLiteral("Sending to %1 ...").arg(name));
    m_deviceTask.startForResult(
        [this, request, entry, index, kind = m_deviceKind, closing = m_closing](const ui::TaskContext& task) {
            // The pointers lead into the task's own copy of request, which lives as long as
            // sendIpUpdate runs.
            IpUpdateRequest send;
            send.mac = request.mac.data();
            send.config = request.config.data();
            send.shownConfig = request.shownConfig.data();
            send.dhcp = request.dhcp;
            send.shownDhcp = request.shownDhcp;
            // Closing the dialog only cuts the wait for the restart short: the
            // commands themselves are all sent.
            const auto goOn = [&task, closing] { return !task.stopRequested() && !closing->load(); };
            // failures lists what went wrong, for finishUpdate to show.
            const IpUpdateResult result = sendIpUpdate(send, goOn);
            // The device now answers at its new fixed address: the device table
            // says so too, so the scan page sends nothing stale back.
            DeviceEntry changed = entry;
            const bool moved = result.newAddress.has_value();
            if (moved) {
                std::copy(result.newAddress->begin(), result.newAddress->end(), changed.ipAddress);
                // The stored device table takes the moved entry at the same index, written from
                // the background task.
                storeDeviceEntry(kind, index, changed);
            }
            return std::function<void()>([this, index, changed, moved, failures = result.failures] {
                // The dialog's own copy is replaced only while index is still within the list.
                if (moved && index < m_deviceList.entryCount) m_deviceList.items[index] = changed;
                finishUpdate(failures);
            });
        });
}

// Checks the address, netmask and gateway in that order and stops at the first with an
// out-of-range octet or, failing that, a blank one. For example, a netmask with its third octet
// empty warns about the netmask and selects octet 2. Fields disabled by DHCP are still checked but
// get no focus.
bool SetupIpDialog::addressFieldsPass() {
    const ui::Ipv4Field* fields[3] = {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway};
    for (int i = 0; i < 3; ++i) {
        const ui::Ipv4Field& field = *fields[i];
        int octet = field.outOfRangeOctet();
        if (octet < 0) octet = field.blankOctet();
        if (octet < 0) continue;
        warn(QString::fromStdString(core::octetRangeText(kFields[i], field.text().toStdString())) + QLatin1Char('.'));
        if (field.isEnabled()) {
            field.octetEdit(octet)->setFocus(Qt::OtherFocusReason);
            field.octetEdit(octet)->selectAll();
        }
        return false;
    }
    return true;
}

// ipConfigProblem gives an empty text when it finds no problem; otherwise it names the field in
// field, and the focus goes to that field's first octet.
bool SetupIpDialog::fixedAddressesPass(const uint8_t config[12]) {
    core::AddressField field = core::AddressField::Address;
    const std::string problem = core::ipConfigProblem(octetsAt(config), octetsAt(config + 4), octetsAt(config + 8),
                                                      core::loopbackAddressesAllowed(), &field);
    if (problem.empty()) return true;
    const int index = fieldIndex(field);
    warn(QString::fromStdString(problem) + QLatin1Char('.'));
    ui::Ipv4Field* fields[3] = {m_Ip_Address, m_Ip_Netmask, m_Ip_Gateway};
    if (fields[index]->isEnabled()) {
        fields[index]->octetEdit(0)->setFocus(Qt::OtherFocusReason);
        fields[index]->octetEdit(0)->selectAll();
    }
    return false;
}

bool SetupIpDialog::restartConfirmed(const uint8_t config[12], bool dhcpOn, const QString& name) {
    QStringList lines;
    lines << QStringLiteral("%1 restarts to take its new addresses:")
                 .arg(name.trimmed().isEmpty() ? QStringLiteral("The device") : name);
    for (int i = 0; i < 3; ++i) {
        const uint8_t* before = m_ipConfig + 4 * i;
        const uint8_t* after = config + 4 * i;
        // The address names the device; an unchanged netmask or gateway
        // would only lengthen the question.
        if (std::equal(before, before + 4, after)) {
            if (i == 0) lines << QStringLiteral("%1 %2 (unchanged)").arg(fieldName(i), addressText(after));
        } else {
            lines << QStringLiteral("%1 %2 \u2192 %3").arg(fieldName(i), addressText(before), addressText(after));
        }
    }
    if (dhcpOn) lines << QStringLiteral("DHCP On");
    lines << QStringLiteral("Send them and restart it?");
    dialogs::HarmlessDefaultQuestion question(this);
    question.setCaption(QStringLiteral("warning"));
    question.setMessage(lines.join(QLatin1Char('\n')));
    // Only IDOK agrees; any other way out of the question cancels the Update.
    return ui::runModal(question) == res::IDOK;
}

void SetupIpDialog::warn(const QString& text) {
    dialogs::showNotice(this, QStringLiteral("warning"), text);
    // Back to this dialog's field to mend it: without the window active,
    // Tab would not select the octet it reaches and typing would append.
    activateWindow();
}

// Runs with the send task's result. m_updating is cleared first, so the reject at the end closes
// the dialog instead of deferring again.
void SetupIpDialog::finishUpdate(const QStringList& failures) {
    m_updating = false;
    m_work.end();
    // Update comes back once the operator has read the message.
    parkFocus(*m_Cmb_Device, {m_Btn_Update});
    m_Btn_Update->setEnabled(false);
    // A failed command must not read as success. Closing was asked for:
    // success needs no word, a failure still gets one.
    if (!m_closeAfterUpdate || !failures.isEmpty()) {
        dialogs::showNotice(this, QStringLiteral("warning"),
                            failures.isEmpty() ? QStringLiteral("Update Success!")
                                               : QStringLiteral("Update failed:\n") + failures.join(QLatin1Char('\n')));
    }
    m_Btn_Update->setEnabled(true);
    // The flag is cleared before reject, which now finds m_updating false and closes.
    if (m_closeAfterUpdate) {
        m_closeAfterUpdate = false;
        reject();
    }
}

// During an Update the close is only recorded. m_closing lets the task cut the wait for the
// restart short, and finishUpdate closes the dialog afterwards.
void SetupIpDialog::reject() {
    if (m_updating) {
        // Cutting the Update off between the new address and the restart
        // would leave the device half changed, and its failures unsaid.
        m_closeAfterUpdate = true;
        m_closing->store(true);
        m_work.setLine(QStringLiteral("Closing once the update is through ..."));
        return;
    }
    Dialog::reject();
    // A read ends after the exchange in flight; nothing it found is shown.
    m_deviceTask.requestStop();
}

}  // namespace kweave::setup
