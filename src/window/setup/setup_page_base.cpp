/*
 * Builds the part shared by the Tx and Rx setup pages: it binds controls from the dialog template,
 * keeps a private copy of the device table in step with the combo, and loads the device chosen in
 * the combo. Control flows from onSelectDevice to a read on m_deviceTask, then to finishSelection
 * on the GUI thread. finishSelection shows the settings and starts status polling only if the
 * device answered. m_deviceIndex is -1 while no device's values are shown. resetEntryDisplay
 * returns to that state and clears the shown-state and chosen sets that decide what an Update
 * sends.
 */
#include "setup_page_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "diagnostics.h"
#include "store_device_entry.h"
#include "setup_conversions.h"
#include "device_text.h"
#include "name_byte_limit.h"

namespace kweave::setup {

namespace {

const QString kNoValue = QStringLiteral("-----");

// Only name, address and opaqueWord decide whether the list changed; an entry that differs only in
// other fields, such as groupId, keeps the current combo.
bool sameListing(const DeviceEntry& a, const DeviceEntry& b) {
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 &&
           std::memcmp(a.ipAddress, b.ipAddress, sizeof a.ipAddress) == 0 && a.opaqueWord == b.opaqueWord;
}

}  // namespace

// A function-local static, created on first use, so every page and test shares one set of waits.
SetupTiming& setupTiming() {
    static SetupTiming timing;
    return timing;
}

SetupPageBase::SetupPageBase(int dialogId, DeviceKind kind, const PageControls& controls, const DeviceOps& ops,
                             const PageSettings& settings, QWidget* parent, ui::TaskHost* host)
    : Dialog(dialogId, parent),
      m_host(host),
      m_kind(kind),
      m_ids(controls),
      m_ops(ops),
      m_pageSettings(settings),
      m_work(*this, *ui::requireControl<QComboBox>(this, controls.deviceCombo), controls.workLine) {
    m_deviceCombo = bind<QComboBox>(m_ids.deviceCombo);
    // Enter does nothing on these pages, whichever button has the focus.
    disarmEnter(*this);
    // Dereferenced without a check, so dialogId must have a template; the template's settings
    // replace those passed in.
    const res::DialogTemplate& layout = *res::findDialogTemplate(dialogId);
    m_pageSettings.controls = layout.settings;
    setReadingOrder(*this, QList<int>(layout.tabOrder.begin(), layout.tabOrder.end()));
    m_update = bind<QPushButton>(m_ids.update);
    m_reboot = bind<QPushButton>(m_ids.reboot);
    m_upgrade = bind<QPushButton>(m_ids.upgrade);
    m_factoryReset = bind<QPushButton>(m_ids.factoryReset);
    m_lanValue = bind<QLabel>(m_ids.lanValue);
    m_lockValue = bind<QLabel>(m_ids.lockValue);
    m_hdcpValue = bind<QLabel>(m_ids.hdcpValue);
    // txIpValue is 0 on a page without that label, so m_txIpValue stays null there.
    if (m_ids.txIpValue) m_txIpValue = bind<QLabel>(m_ids.txIpValue);
    // A choice made in the device list, not a programmatic change of it.
    connect(m_deviceCombo, &QComboBox::activated, this, [this] { onSelectDevice(); });
    connect(m_update, &QPushButton::clicked, this, [this] { onUpdate(); });
    connect(m_reboot, &QPushButton::clicked, this, [this] { onReboot(); });
    connect(m_upgrade, &QPushButton::clicked, this, [this] { onFirmwareUpgrade(); });
    connect(m_factoryReset, &QPushButton::clicked, this, [this] { onFactoryReset(); });
    for (const SettingControl& control : m_pageSettings.controls) {
        // Only the first control of each setting is bound and watched.
        QWidget* widget = bind<QWidget>(control.controls[0]);
        const core::SettingId id = control.id;
        // The operator's own choices, even of the entry already shown.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            connect(combo, &QComboBox::activated, this, [this, id] { m_chosen.insert(id); });
        else if (auto* box = qobject_cast<QCheckBox*>(widget))
            connect(box, &QCheckBox::clicked, this, [this, id] { m_chosen.insert(id); });
        else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && id == core::SettingId::Name)
            limitToNameField(*edit);
    }
}

SetupPageBase::~SetupPageBase() {
    // Closing stopped the tasks already; a page destroyed without closing
    // stops them here. An exchange in flight ends in the host; without one,
    // the tasks wait for it as they go.
    m_closing = true;
    stopAllWork();
    if (m_host) {
        for (ui::BackgroundTask* task : {&m_statusTask, &m_deviceTask, &m_actionTask}) task->handOver(*m_host);
    }
    // The page owns m_deviceArray and frees it after its tasks have been handed over.
    IptvFreeDeviceArray(&m_deviceArray);
}

void SetupPageBase::openCommon() {
    // The old table is freed and zeroed, so refreshDeviceList sees entryCount 0 and rebuilds the
    // combo.
    IptvFreeDeviceArray(&m_deviceArray);
    m_deviceArray = DeviceArray{};
    setButtonsEnabled(false);
    refreshDeviceList();
}

void SetupPageBase::refreshDeviceList() {
    DeviceArray fresh{};
    IptvGetDeviceArray(m_kind, &fresh);
    // An empty held table always counts as changed, so a first open fills the combo even when the
    // fresh one is empty too; for example, 3 held entries against 4 fresh ones also counts as
    // changed.
    bool changed = m_deviceArray.entryCount == 0 || m_deviceArray.entryCount != fresh.entryCount;
    for (int i = 0; !changed && i < fresh.entryCount; ++i)
        changed = !sameListing(m_deviceArray.items[i], fresh.items[i]);
    if (changed) {
        if (m_deviceArray.entryCount > 0) stopStatusPolling();
        m_deviceCombo->clear();
        // Exactly one table is kept: here the old one is freed and fresh takes its place, and in
        // the other branch fresh is freed.
        IptvFreeDeviceArray(&m_deviceArray);
        m_deviceArray = fresh;
        for (int i = 0; i < m_deviceArray.entryCount; ++i)
            m_deviceCombo->insertItem(i, devicelist::nameText(m_deviceArray.items[i].name));
        // With no entry selected and resetEntryDisplay setting m_deviceIndex to -1, the next
        // activation of any entry loads that entry.
        m_deviceCombo->setCurrentIndex(-1);
        resetEntryDisplay();
    } else {
        IptvFreeDeviceArray(&fresh);
    }
    // A changed list has reset m_deviceIndex to -1, so polling restarts only when the list is
    // unchanged and a device is loaded.
    if (m_deviceIndex >= 0) startStatusPolling();
}

void SetupPageBase::resetEntryDisplay() {
    for (int id : {m_ids.nameValue, m_ids.ipValue, m_ids.lanValue, m_ids.lockValue, m_ids.hdcpValue, m_ids.txIpValue}) {
        // An ID of 0 means the page has no such label, so it is skipped.
        if (auto* label = id ? bind<QLabel>(id) : nullptr) label->setText(kNoValue);
    }
    initEntryDisplay();
    m_deviceIndex = -1;
    // No device's values are on show: nothing counts as changed.
    m_shownState.clear();
    m_chosen.clear();
}

void SetupPageBase::initEntryDisplay() {
    if (m_kind == DeviceKindTx) diagPrintf("SetInitEntryDisplay \n");
    const auto& kept = m_pageSettings.deviceFields;
    for (const SettingControl& control : m_pageSettings.controls) {
        // Device fields are skipped here; clearDeviceFields blanks them, passing -1 rather than 0.
        if (std::find(kept.begin(), kept.end(), control.id) == kept.end()) blankSetting(*this, control, 0);
    }
}

void SetupPageBase::clearDeviceFields() {
    for (const core::SettingId id : m_pageSettings.deviceFields) {
        if (const SettingControl* control = controlFor(m_pageSettings.controls, id)) blankSetting(*this, *control, -1);
    }
}

DeviceEntry* SetupPageBase::selectedEntry() {
    const int index = m_deviceCombo->currentIndex();
    // -1 (no selection) or an index past the table gives null.
    if (index < 0 || index >= m_deviceArray.entryCount) return nullptr;
    return &m_deviceArray.items[index];
}

void SetupPageBase::onSelectDevice() {
    const int selIndex = m_deviceCombo->currentIndex();
    if (m_kind == DeviceKindTx)
        diagPrintf("OnCbnSelendokComboTxDeviceList  selIndex:%d, deviceIndex:%d \n", selIndex, m_deviceIndex);
    // Picking the device already loaded does not reload it, and neither does any pick while a read
    // is running.
    if (selIndex == m_deviceIndex || !selectedEntry() || m_deviceTask.running()) return;
    // A poll in flight ends on its own; nothing it read is shown.
    stopStatusPolling();
    const QString name = devicelist::nameText(selectedEntry()->name);
    m_work.begin(QStringLiteral("Reading %1 ...").arg(name));
    // The reader is made on the GUI thread with fresh set, so the read starts from no values; the
    // task returns a closure that runs finishSelection.
    m_deviceTask.startForResult([this, reader = settingsReader(true), selIndex, name](const ui::TaskContext& task) {
        const SettingsReading reading = reader(task.keepGoing());
        return std::function<void()>([this, reading, selIndex, name] { finishSelection(selIndex, name, reading); });
    });
}

void SetupPageBase::finishSelection(int selIndex, const QString& name, const SettingsReading& reading) {
    if (reading.answered == 0) {
        // Nothing of another device may stay on show, and with nothing read
        // an Update would send every field: the page waits for the operator
        // to choose the device again.
        m_work.end(QStringLiteral("%1 is not answering.").arg(name));
        resetEntryDisplay();
        clearDeviceFields();
        m_lanValue->setText(QStringLiteral("not answering"));
        setButtonsEnabled(false);
        return;
    }
    m_work.end();
    // The settings are shown before m_deviceIndex records the selection; until then onSelectDevice
    // treats the index as not loaded.
    reading.show();
    startStatusPolling();
    m_deviceIndex = selIndex;
}

// Setting the index from code does not emit activated, so this does not start a new load.
void SetupPageBase::renameComboItem(int index, const QString& name) {
    m_deviceCombo->removeItem(index);
    m_deviceCombo->insertItem(index, name);
    m_deviceCombo->setCurrentIndex(index);
}

void SetupPageBase::showEntry(const uint8_t deviceName[32]) {
    DeviceEntry* entry = selectedEntry();
    if (!entry) return;
    bind<QLabel>(m_ids.ipValue)->setText(addressText(entry->ipAddress));
    // The device's own name wins: a name that differs is written into the page's copy and the
    // combo item.
    if (std::memcmp(deviceName, entry->name, sizeof entry->name) != 0) {
        std::memcpy(entry->name, deviceName, sizeof entry->name);
        renameComboItem(m_deviceCombo->currentIndex(), devicelist::nameText(entry->name));
    }
    bind<QLabel>(m_ids.nameValue)->setText(devicelist::nameText(entry->name));
}

void SetupPageBase::showSentName(const std::array<uint8_t, 32>& name) {
    DeviceEntry* entry = selectedEntry();
    if (!entry) return;
    std::memcpy(entry->name, name.data(), sizeof entry->name);
    renameComboItem(m_deviceCombo->currentIndex(), devicelist::nameText(entry->name));
}

void SetupPageBase::keepSentGroup(uint16_t group) {
    if (DeviceEntry* entry = selectedEntry()) entry->groupId = group;
}

// SentEntry keeps its own copy of the entry, so an Update's task never writes m_deviceArray; the
// result is null when nothing is selected.
std::shared_ptr<SentEntry> SetupPageBase::sentEntry() {
    const DeviceEntry* entry = selectedEntry();
    return entry ? std::make_shared<SentEntry>(m_kind, m_deviceCombo->currentIndex(), *entry) : nullptr;
}

void SentEntry::store(const std::function<void(DeviceEntry&)>& edit) {
    edit(entry_);
    // edit changes the copy first, then the copy is written at the index taken when the Update
    // started.
    storeDeviceEntry(kind_, index_, entry_);
}

void SetupPageBase::setButtonsEnabled(bool enabled, bool all) {
    if (!enabled) {
        // Before the buttons are disabled, parkFocus gets the combo and the buttons about to go.
        QList<QWidget*> going{m_update, m_reboot};
        if (all) going << m_upgrade << m_factoryReset;
        parkFocus(*m_deviceCombo, going);
    }
    m_update->setEnabled(enabled);
    m_reboot->setEnabled(enabled);
    // With all false, Upgrade and Factory Reset are left as they are.
    if (all) {
        m_upgrade->setEnabled(enabled);
        m_factoryReset->setEnabled(enabled);
    }
}

}  // namespace kweave::setup
