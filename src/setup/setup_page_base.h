// What the Tx and the Rx setup pages share: the device combo and its copy
// of the device table, the status worker that polls the loaded device, the
// reboot and factory-reset workers with their countdowns, and the Update
// that sends changed settings one step at a time.
//
// Threads never touch widgets: every worker posts its changes to the GUI
// thread under a WorkerToken, and stopping a worker bumps its token, so a
// stopped worker changes nothing afterwards.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "devicelink.h"
#include "dialog.h"
#include "dialog_builder.h"
#include "gui_post.h"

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
};

// One step of an Update: compares its control's value with the loaded
// setting and sends it when they differ.
struct UpdateStep {
    enum class Result { Unchanged, Sent, Failed };
    QString setting;  // names the setting in the failure message
    std::function<Result()> run;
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

protected:
    SetupPageBase(int dialogId, DeviceKind kind, const PageControls& controls, const DeviceOps& ops,
                  QWidget* parent);

    // Binds the shared controls and runs RefreshDeviceList; the pages call it
    // at the end of their own opening.
    void openCommon();
    void RefreshDeviceList();
    void SetInitEntryDisplay();
    void OnSelectDevice();
    void OnUpdate();
    void OnReboot();
    void OnFactoryReset();
    void OnFirmwareUpgrade();
    void StartStatusWorker();
    void StopStatusWorker();

    // The entry at the combo's selection, or null.
    DeviceEntry* selectedEntry();
    // Replaces the combo item at index by name and selects it.
    void renameComboItem(int index, const QString& name);
    // Shows the shared part of a loaded entry: its address and its name,
    // taking the device's name into the entry when they differ.
    void showEntry(const uint8_t deviceName[32]);
    // After a successful name step: the entry, the device table and the combo
    // take the new name.
    void storeSentName(const uint8_t name[32]);
    void setButtonsEnabled(bool enabled, bool all = true);

    // Page-specific parts.
    virtual void initEntryDisplay() = 0;
    virtual void readDeviceSettings() = 0;
    virtual void showDeviceSettings() = 0;
    // Called on the GUI thread; returns work for a worker thread that reads
    // the settings and returns the change that shows them on the GUI thread.
    virtual std::function<std::function<void()>()> settingsReader() = 0;
    virtual std::vector<UpdateStep> updateSteps() = 0;
    virtual void afterRebootCountdown() {}
    virtual void openUpgradeDialog(const uint8_t address[4]) = 0;

    template <class W>
    W* bind(int id) {
        return ui::control<W>(this, id);
    }

    DeviceKind m_kind;
    PageControls m_ids;
    DeviceOps m_ops;
    DeviceArray m_deviceArray{};
    int m_deviceIndex = -1;
    std::atomic<int> m_statusRunCount{0};
    std::atomic<int> m_updateBusyCount{0};

    QComboBox* m_deviceCombo = nullptr;

private:
    void runStatusWorker(uint64_t generation, DeviceEntry target);
    void startActionWorker(std::function<void(uint64_t)> body);
    void rebootWorker(uint64_t generation, DeviceEntry target);
    void factoryResetWorker(uint64_t generation, DeviceEntry target,
                            std::function<std::function<void()>()> reader);
    // Posts change for the action worker of generation.
    void postAction(uint64_t generation, std::function<void()> change);
    // Sleeps about ms on a worker; returns early (false) once keepGoing fails.
    static bool workerSleep(int ms, const std::function<bool()>& keepGoing);
    void reportFailedStep(const QString& setting);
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

    ui::WorkerToken m_statusToken;
    ui::WorkerToken m_actionToken;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_actionRunning{false};
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> m_workers;
};

}  // namespace kweave::setup
