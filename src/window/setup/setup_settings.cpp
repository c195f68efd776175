// Reading, showing and sending the settings of the loaded device: the page
// walks the settings table in its own read and send order and shows each
// setting in the control bound to it.
#include <algorithm>
#include <cstring>

#include "reply_failure.h"
#include "setting_reads.h"
#include "setup_page_base.h"

namespace kweave::setup {

// The address is copied from the selected entry now, and stays all zeros when none is selected.
// The returned reader reads into its own copy of the values, in the page's read order, and changes
// nothing on the page. It returns the count of answered reads and a closure. Only that closure
// stores the values in m_settings and shows them, so the caller decides when the page changes.
SettingsReader SetupPageBase::settingsReader(bool fresh) {
    const DeviceEntry* entry = selectedEntry();
    std::array<uint8_t, 4> address{};
    if (entry) std::copy(entry->ipAddress, entry->ipAddress + 4, address.begin());
    return [this, address, page = m_pageSettings,
            start = fresh ? core::SettingValues{} : m_settings](const std::function<bool()>& keepGoing) {
        core::SettingValues settings = start;
        const int answered = core::readSettings(page.family, address.data(), page.readOrder, settings, keepGoing);
        return SettingsReading{answered, [this, settings] {
                                   m_settings = settings;
                                   showDeviceSettings();
                               }};
    };
}

// Showing ends by taking a snapshot of the controls, so the values just shown count as unedited.
void SetupPageBase::showDeviceSettings() {
    for (const SettingControl& control : m_pageSettings.controls) showSetting(*this, control, m_settings);
    showEntry(textField(m_settings[core::SettingId::Name]).data());
    rememberShownState();
}

// m_chosen is cleared along with the snapshot, so nothing chosen for an earlier device still
// counts as edited.
void SetupPageBase::rememberShownState() {
    m_shownState.clear();
    m_chosen.clear();
    for (const SettingControl& control : m_pageSettings.controls)
        m_shownState[control.id] = controlState(*this, control);
}

bool SetupPageBase::edited(const SettingControl& control) {
    const auto shown = m_shownState.find(control.id);
    // Nothing shown for a device, nothing to change.
    if (shown == m_shownState.end()) return false;
    // A control counts as edited when it is in m_chosen, even if it now looks as it did, or when
    // its state differs from the snapshot.
    return m_chosen.count(control.id) > 0 || controlState(*this, control) != shown->second;
}

// Walks the settings in the page's send order and makes a step for each edited setting that has a
// control. A setting whose value fails its check gets no step. Its message is added to problems
// with a full stop, and the first failing widget goes to firstProblem. The other settings still
// get their steps.
std::vector<UpdateStep> SetupPageBase::updateSteps(QStringList& problems, QWidget*& firstProblem) {
    const DeviceEntry* entry = selectedEntry();
    std::array<uint8_t, 4> address{};
    std::copy(entry->ipAddress, entry->ipAddress + 4, address.begin());
    const std::shared_ptr<SentEntry> sent = sentEntry();
    std::vector<UpdateStep> steps;
    firstProblem = nullptr;
    for (const core::SettingId id : m_pageSettings.sendOrder) {
        const SettingControl* control = controlFor(m_pageSettings.controls, id);
        if (!control || !edited(*control)) continue;
        QString problem;
        QWidget* where = nullptr;
        const core::SettingValue value = checkedControlValue(*this, *control, problem, where);
        if (!problem.isEmpty()) {
            problems << problem + u'.';
            if (!firstProblem) firstProblem = where;
            continue;
        }
        steps.push_back(settingStep(*control, value, address, sent));
    }
    return steps;
}

UpdateStep SetupPageBase::settingStep(const SettingControl& control, const core::SettingValue& value,
                                      const std::array<uint8_t, 4>& address, const std::shared_ptr<SentEntry>& sent) {
    const core::Setting& setting = core::setting(control.id);
    // Compared with the last value read, not with what was shown. An edit that puts back the
    // device's own value gives a step that sends nothing.
    const bool changed = differsFrom(setting, value, m_settings[control.id]);
    const core::SettingSetter set = setting.ops(m_pageSettings.family).set;
    // The device table keeps the name and group of what the Update sent.
    std::function<void()> onSent;
    if (control.id == core::SettingId::Group) {
        const auto group = static_cast<uint16_t>(value.number);
        onSent = [this, group] { keepSentGroup(group); };
    } else if (control.id == core::SettingId::Name) {
        onSent = [this, field = textField(value)] { showSentName(field); };
    }
    // The step holds only copies and the shared sent entry, not the page, so running it touches no
    // page state. Only onSent reaches back into the page.
    auto run = [address, value, changed, set, sent, id = control.id] {
        if (!changed) return UpdateStep::Result::Unchanged;
        // A negative result is Refused when the device answered with a refusal, and NoAnswer
        // otherwise.
        if (set(address.data(), value) < 0)
            return core::lastCommandRefused() ? UpdateStep::Result::Refused : UpdateStep::Result::NoAnswer;
        // After a successful send, the group or name is also stored in the sent entry, so the
        // device table can keep what the Update sent.
        if (id == core::SettingId::Group)
            sent->store([group = value.number](DeviceEntry& e) { e.groupId = static_cast<uint16_t>(group); });
        else if (id == core::SettingId::Name)
            sent->store(
                [field = textField(value)](DeviceEntry& e) { std::memcpy(e.name, field.data(), sizeof e.name); });
        return UpdateStep::Result::Sent;
    };
    // The title's size is passed explicitly, so the conversion does not rely on a terminator after
    // windowName's characters.
    return {QString::fromUtf8(setting.windowName.data(), static_cast<qsizetype>(setting.windowName.size())), changed,
            run, onSent};
}

}  // namespace kweave::setup
