// What the Tx and the Rx setup pages share: the device combo and its copy
// of the device table, the status task that polls the loaded device, the
// reboot and factory-reset tasks with their countdowns, and the Update that
// sends changed settings one step at a time.
//
// Threads never touch widgets: every task posts its changes to the GUI
// thread, and a stopped task changes nothing afterwards. Closing the page
// stops its tasks without waiting for them: a device exchange in flight ends
// on its own, in the task host the page was given.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "background_task.h"
#include "devicelink.h"
#include "dialog.h"
#include "dialog_builder.h"
#include "setting_controls.h"
#include "task_host.h"
#include "work_state.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kweave::setup {

// The device commands a page uses for its live state and its actions.
struct DeviceOps {
    int (*getLinkStatus)(const uint8_t address[4], int* linkUp);
    int (*getVideoLock)(const uint8_t address[4], int* locked);
    int (*getHdcpStatus)(const uint8_t address[4], int* hdcpOn);
    int (*getTxIpAddress)(const uint8_t address[4], uint8_t txAddress[4]);  // Rx only, else null
    int (*reboot)(const uint8_t address[4]);
    int (*factoryReset)(const uint8_t address[4]);
};

// The control IDs that differ between the pages.
struct PageControls {
    int deviceCombo;
    int nameValue;
    int ipValue;
    int lanValue;
    int lockValue;
    int hdcpValue;
    int txIpValue;  // 0 when the page has none
    int update;
    int reboot;
    int upgrade;
    int factoryReset;
    bool rebootDisablesAll;  // else a reboot disables Update and Reboot only
    res::DlgRect workLine;   // where the line that says what the page is doing sits
};

// One step of an Update, for a control the operator changed: sends its
// value when it differs from the loaded setting.
// run() is called on the Update's task; onSent, when set, on the GUI
// thread after the Update, if the step was sent.
struct UpdateStep {
    enum class Result {
        Unchanged,
        Sent,
        Refused,   // the device answered and refused: the value is not set
        NoAnswer,  // no valid answer: the device may have set it all the same
    };
    QString setting;       // names the setting in the failure message
    bool changed = false;  // the value differs from the loaded one: run() sends it
    std::function<Result()> run;
    std::function<void()> onSent;
};

// What a task read from a device: how many reads it answered, and the
// change that shows the settings on the GUI thread.
struct SettingsReading {
    int answered = 0;
    std::function<void()> show;
};
// Reads until keepGoing fails.
using SettingsReader = std::function<SettingsReading(const std::function<bool()>& keepGoing)>;

// The table entry of the device an Update works on, kept in step with what
// the Update sent, on its task. Shared by the steps of one Update.
class SentEntry {
public:
    SentEntry(DeviceKind kind, int index, const DeviceEntry& entry) : kind_(kind), index_(index), entry_(entry) {}
    // Applies edit to the entry and writes it to the device table.
    void store(const std::function<void(DeviceEntry&)>& edit);

private:
    DeviceKind kind_;
    int index_;
    DeviceEntry entry_;
};

// Waits used by the tasks. Tests shorten them; the product keeps these.
struct SetupTiming {
    int statusPollMs = 1000;
    int countdownStepMs = 1000;
    int factoryResetLinkWaitMs = 120000;
};
SetupTiming& setupTiming();

class SetupPageBase : public ui::Dialog {
    Q_OBJECT

public:
    // Stops the page's tasks; those still going are handed to the host.
    ~SetupPageBase() override;

    // Set by the opener before the modal run; only printed on opening.
    void setDeviceIndex(int index) { m_deviceIndex = index; }
    int deviceIndex() const { return m_deviceIndex; }
    const DeviceArray& deviceArray() const { return m_deviceArray; }

    void reject() override;
    void accept() override {}  // Enter keeps the page open

    // While a device's settings are read or an Update sends them.
    bool working() const { return m_deviceTask.running() || m_work.active(); }

protected:
    // host keeps the work of a closed page until it ends (and the upgrade
    // dialog's upload); without one, the page waits for its work when it is
    // destroyed.
    SetupPageBase(int dialogId, DeviceKind kind, const PageControls& controls, const DeviceOps& ops,
                  const PageSettings& settings, QWidget* parent, ui::TaskHost* host);

    // Binds the shared controls and runs refreshDeviceList; the pages call it
    // at the end of their own opening.
    void openCommon();
    void refreshDeviceList();
    // No device loaded: every value shows as unknown.
    void resetEntryDisplay();
    void onSelectDevice();
    void onUpdate();
    void onReboot();
    void onFactoryReset();
    void onFirmwareUpgrade();
    void finishSelection(int selIndex, const QString& name, const SettingsReading& reading);
    // Polls the selected device's status (again) from now on.
    void startStatusPolling();
    // The polling stops: nothing it still reads is shown.
    void stopStatusPolling();

    // The entry at the combo's selection, or null.
    DeviceEntry* selectedEntry();
    // Replaces the combo item at index by name and selects it.
    void renameComboItem(int index, const QString& name);
    // Shows the shared part of a loaded entry: its address and its name,
    // taking the device's name into the entry when they differ.
    void showEntry(const uint8_t deviceName[32]);
    // After a sent name: the page's entry and the combo take the new name
    // (the Update's task has written it into the device table).
    void showSentName(const std::array<uint8_t, 32>& name);
    // After a sent group ID: the page's entry takes it.
    void keepSentGroup(uint16_t group);
    // For the steps of one Update: the selected entry, written to the device
    // table as the steps send its values.
    std::shared_ptr<SentEntry> sentEntry();
    void setButtonsEnabled(bool enabled, bool all = true);

    // Empties every setting's control but the device fields.
    void initEntryDisplay();
    // Empties the device fields, for a device that did not answer.
    void clearDeviceFields();
    // Shows the loaded settings in their controls.
    void showDeviceSettings();
    // Called on the GUI thread; returns work for a task that reads
    // the selected device's settings, starting from the loaded ones or, when
    // fresh, from none, so another device's values never show.
    SettingsReader settingsReader(bool fresh);
    // One step per setting the operator changed, in the page's send order;
    // each takes its control's value now. A control whose value fails its
    // check adds a sentence to problems, and the first such control is
    // returned in firstProblem.
    std::vector<UpdateStep> updateSteps(QStringList& problems, QWidget*& firstProblem);
    // Whether the operator changed the control since the page showed the
    // loaded value: its text or state differs from the one shown, or the
    // operator chose an entry of a list or clicked a check box (choosing the
    // entry shown confirms it, for a value the list has no entry for). A
    // control not changed is never sent, so a value read is never sent back
    // altered.
    bool edited(const SettingControl& control);
    // Takes what the controls show now as the state of the loaded values.
    void rememberShownState();
    // Asks before an action that cannot be undone; true for OK. The default
    // button, and so Enter, is Cancel.
    bool confirmAction(const QString& question);
    virtual void afterRebootCountdown() {}
    virtual void openUpgradeDialog(const uint8_t address[4]) = 0;

    template <class W>
    W* bind(int id) {
        return ui::control<W>(this, id);
    }

    ui::TaskHost* m_host;
    DeviceKind m_kind;
    PageControls m_ids;
    DeviceOps m_ops;
    PageSettings m_pageSettings;
    core::SettingValues m_settings;  // as last read from the loaded device
    DeviceArray m_deviceArray{};
    int m_deviceIndex = -1;

    QComboBox* m_deviceCombo = nullptr;

private:
    // Task bodies: they use the page only in what they post.
    void pollStatus(const ui::TaskContext& task, DeviceKind kind, const DeviceEntry& target, bool showsTransmitter);
    // "Caption(10)" down to "Caption(0)" on the button, a step at a time;
    // false when the task was stopped on the way.
    bool showCountdown(const ui::TaskContext& task, QPushButton* button, const char* caption);
    void countDownReboot(const ui::TaskContext& task, const DeviceEntry& target, const DeviceOps& ops);
    void factoryReset(const ui::TaskContext& task, const DeviceEntry& target, const DeviceOps& ops,
                      const SettingsReader& reader);
    struct UpdateOutcome;
    void finishUpdate(const std::vector<UpdateStep>& steps, const UpdateOutcome& outcome);
    void reportFailedStep(const std::vector<UpdateStep>& steps, const UpdateOutcome& outcome);
    UpdateStep settingStep(const SettingControl& control, const core::SettingValue& value,
                           const std::array<uint8_t, 4>& address, const std::shared_ptr<SentEntry>& sent);
    // Asks every task to stop; none waits.
    void stopAllWork();

    QPushButton* m_update = nullptr;
    QPushButton* m_reboot = nullptr;
    QPushButton* m_upgrade = nullptr;
    QPushButton* m_factoryReset = nullptr;
    QLabel* m_lanValue = nullptr;
    QLabel* m_lockValue = nullptr;
    QLabel* m_hdcpValue = nullptr;
    QLabel* m_txIpValue = nullptr;
    WorkState m_work;

    bool m_closing = false;
    bool m_updating = false;
    // Closing was asked for while an Update sends: the page closes once the
    // Update has ended (and said what failed). Its task reads it too.
    std::shared_ptr<std::atomic<bool>> m_closeAfterUpdate = std::make_shared<std::atomic<bool>>(false);
    // What each setting's control showed for the loaded value, and the
    // choice controls the operator has chosen in since.
    std::map<core::SettingId, QStringList> m_shownState;
    std::set<core::SettingId> m_chosen;

    // Last: destroyed first, while everything their changes touch exists.
    // The status polling; a read of the device or an Update; a reboot or
    // factory reset with its countdown.
    ui::BackgroundTask m_statusTask{*this};
    ui::BackgroundTask m_deviceTask{*this};
    ui::BackgroundTask m_actionTask{*this};
};

}  // namespace kweave::setup
