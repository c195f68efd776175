// What the Tx and the Rx setup pages share: the device combo and its copy
// of the device table, the status worker that polls the loaded device, the
// reboot and factory-reset workers with their countdowns, and the Update
// that sends changed settings one step at a time.
//
// Threads never touch widgets: every worker posts its changes to the GUI
// thread under a WorkerToken, and stopping a worker bumps its token, so a
// stopped worker changes nothing afterwards.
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
#include <thread>
#include <vector>

#include "device_work.h"
#include "devicelink.h"
#include "dialog.h"
#include "dialog_builder.h"
#include "gui_post.h"
#include "setting_controls.h"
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
    bool rebootDisablesAll;  // else the reboot worker disables Update and Reboot only
    res::DlgRect workLine;   // where the line that says what the page is doing sits
    QList<int> tabOrder;     // the input controls in reading order
};

// One step of an Update, for a control the operator changed: sends its
// value when it differs from the loaded setting.
// run() is called on the Update's worker; onSent, when set, on the GUI
// thread after the Update, if the step was sent.
struct UpdateStep {
    enum class Result {
        Unchanged,
        Sent,
        Refused,   // the device answered and refused: the value is not set
        NoAnswer,  // no valid answer: the device may have set it all the same
    };
    QString setting;  // names the setting in the failure message
    bool changed = false;  // the value differs from the loaded one: run() sends it
    std::function<Result()> run;
    std::function<void()> onSent;
};

// What a worker read from a device: how many reads it answered, and the
// change that shows the settings on the GUI thread.
struct SettingsReading {
    int answered = 0;
    std::function<void()> show;
};
using SettingsReader = std::function<SettingsReading(const DeviceWork::KeepGoing&)>;

// The table entry of the device an Update works on, kept in step with what
// the Update sent, on its worker. Shared by the steps of one Update.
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

// Waits used by the workers. Tests shorten them; the product keeps these.
struct SetupTiming {
    int statusPollMs = 1000;
    int countdownStepMs = 1000;
    int stopStepMs = 200;
    int factoryResetLinkWaitMs = 120000;
};
SetupTiming& setupTiming();

class SetupPageBase : public kweave::ui::Dialog {
    Q_OBJECT

public:
    ~SetupPageBase() override;

    // Set by the opener before the modal run; only printed on opening.
    void setDeviceIndex(int index) { m_deviceIndex = index; }
    int deviceIndex() const { return m_deviceIndex; }
    const DeviceArray& deviceArray() const { return m_deviceArray; }

    void reject() override;
    void accept() override {}  // Enter keeps the page open

    // While a device's settings are read or an Update sends them.
    bool working() const { return m_deviceWork.busy() || m_work.active(); }

protected:
    SetupPageBase(int dialogId, DeviceKind kind, const PageControls& controls, const DeviceOps& ops,
                  const PageSettings& settings, QWidget* parent);

    // Binds the shared controls and runs RefreshDeviceList; the pages call it
    // at the end of their own opening.
    void openCommon();
    void RefreshDeviceList();
    void SetInitEntryDisplay();
    void onSelectDevice();
    void onUpdate();
    void onReboot();
    void onFactoryReset();
    void onFirmwareUpgrade();
    void finishSelection(int selIndex, const QString& name, const SettingsReading& reading);
    void StartStatusWorker();
    void StopStatusWorker();

    // The entry at the combo's selection, or null.
    DeviceEntry* selectedEntry();
    // Replaces the combo item at index by name and selects it.
    void renameComboItem(int index, const QString& name);
    // Shows the shared part of a loaded entry: its address and its name,
    // taking the device's name into the entry when they differ.
    void showEntry(const uint8_t deviceName[32]);
    // After a sent name: the page's entry and the combo take the new name
    // (the Update's worker has written it into the device table).
    void showSentName(const std::array<uint8_t, 32>& name);
    // After a sent group ID: the page's entry takes it.
    void keepSentGroup(uint16_t group);
    // For the steps of one Update: the selected entry, written to the device
    // table as the steps send its values.
    std::shared_ptr<SentEntry> sentEntry();
    void setButtonsEnabled(bool enabled, bool all = true);


    // Page-specific parts.
    virtual void initEntryDisplay() = 0;
    // Empties what the entry display keeps (name, streaming mode, versions),
    // for a device that did not answer.
    virtual void clearDeviceFields() = 0;
    // Shows the loaded settings in their controls.
    void showDeviceSettings();
    // Called on the GUI thread; returns work for a worker thread that reads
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

    DeviceKind m_kind;
    PageControls m_ids;
    DeviceOps m_ops;
    PageSettings m_pageSettings;
    core::SettingValues m_settings;  // as last read from the loaded device
    DeviceArray m_deviceArray{};
    int m_deviceIndex = -1;
    std::atomic<int> m_statusRunCount{0};
    std::atomic<int> m_updateBusyCount{0};

    QComboBox* m_deviceCombo = nullptr;

private:
    void runStatusWorker(uint64_t generation, DeviceEntry target);
    void startActionWorker(std::function<void(uint64_t)> body);
    void rebootWorker(uint64_t generation, DeviceEntry target);
    void factoryResetWorker(uint64_t generation, DeviceEntry target, SettingsReader reader);
    struct UpdateOutcome;
    void finishUpdate(const std::vector<UpdateStep>& steps, const UpdateOutcome& outcome);
    // Posts change for the action worker of generation.
    void postAction(uint64_t generation, std::function<void()> change);
    // Sleeps about ms on a worker; returns early (false) once keepGoing fails.
    static bool workerSleep(int ms, const std::function<bool()>& keepGoing);
    void reportFailedStep(const std::vector<UpdateStep>& steps, const UpdateOutcome& outcome);
    UpdateStep settingStep(const SettingControl& control, const core::SettingValue& value,
                           const std::array<uint8_t, 4>& address, const std::shared_ptr<SentEntry>& sent);
    void stopWorkers();
    void joinFinished(bool all);

    QPushButton* m_update = nullptr;
    QPushButton* m_reboot = nullptr;
    QPushButton* m_upgrade = nullptr;
    QPushButton* m_factoryReset = nullptr;
    QLabel* m_lanValue = nullptr;
    QLabel* m_lockValue = nullptr;
    QLabel* m_hdcpValue = nullptr;
    QLabel* m_txIpValue = nullptr;
    WorkState m_work;
    DeviceWork m_deviceWork{*this};

    ui::WorkerToken m_statusToken;
    ui::WorkerToken m_actionToken;
    std::atomic<bool> m_closing{false};
    // Closing was asked for while an Update sends: the page closes once the
    // Update has ended (and said what failed).
    std::atomic<bool> m_closeAfterUpdate{false};
    // What each setting's control showed for the loaded value, and the
    // choice controls the operator has chosen in since.
    std::map<core::SettingId, QStringList> m_shownState;
    std::set<core::SettingId> m_chosen;
    std::atomic<bool> m_actionRunning{false};
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> m_workers;
};

}  // namespace kweave::setup
