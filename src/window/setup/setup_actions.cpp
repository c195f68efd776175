// Update, reboot, factory reset, firmware upgrade and closing: the actions
// both setup pages offer.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>

#include "diagnostics.h"
#include "modal.h"
#include "notice_dialog.h"
#include "harmless_default_question.h"
#include "reply_failure.h"
#include "resource_ids.h"
#include "setup_conversions.h"
#include "device_text.h"
#include "setup_page_base.h"

namespace kweave::setup {

namespace {

void showWarning(QWidget* parent, const QString& message) {
    dialogs::showNotice(parent, QStringLiteral("warning"), message);
}

}  // namespace

struct SetupPageBase::UpdateOutcome {
    size_t failedStep = 0;  // the step that failed, when failure is not Sent
    UpdateStep::Result failure = UpdateStep::Result::Sent;
    std::vector<size_t> sent;  // the steps that were sent, in order
    SettingsReading reread;    // what was read back after a change
    bool readBack = false;
};

void SetupPageBase::onUpdate() {
    if (!selectedEntry() || m_deviceTask.running()) return;
    // The steps take the controls' values now; only their sending waits.
    // Nothing at all is sent while one changed field fails its check.
    QStringList problems;
    QWidget* firstProblem = nullptr;
    std::vector<UpdateStep> steps = updateSteps(problems, firstProblem);
    if (!problems.isEmpty()) {
        showWarning(this, problems.join(u'\n') + QStringLiteral("\nNothing was sent."));
        if (firstProblem) {
            firstProblem->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(firstProblem)) edit->selectAll();
        }
        return;
    }
    m_updating = true;
    m_closeAfterUpdate->store(false);
    m_work.begin(QStringLiteral("Sending the changes to %1 ...").arg(devicelist::nameText(selectedEntry()->name)));
    m_deviceTask.startForResult(
        [this, steps, reader = settingsReader(false), closing = m_closeAfterUpdate](const ui::TaskContext& task) {
            // Closing the page waits for every step rather than dropping the rest
            // unseen; only a page destroyed outright stops them.
            const std::function<bool()> keepGoing = task.keepGoing();
            UpdateOutcome outcome;
            bool changed = false;
            for (size_t i = 0; i < steps.size() && keepGoing(); ++i) {
                const UpdateStep::Result result = steps[i].run();
                if (result == UpdateStep::Result::Refused || result == UpdateStep::Result::NoAnswer) {
                    outcome.failure = result;
                    outcome.failedStep = i;
                    break;
                }
                if (result == UpdateStep::Result::Sent) {
                    changed = true;
                    outcome.sent.push_back(i);
                }
            }
            // A page about to close has no use for the values read back.
            auto stillShown = [&keepGoing, &closing] { return keepGoing() && !closing->load(); };
            if (outcome.failure == UpdateStep::Result::Sent && changed && stillShown()) {
                outcome.reread = reader(stillShown);
                outcome.readBack = true;
            }
            return std::function<void()>([this, steps, outcome] { finishUpdate(steps, outcome); });
        });
}

void SetupPageBase::finishUpdate(const std::vector<UpdateStep>& steps, const UpdateOutcome& outcome) {
    // Update is enabled again, the other buttons as the link allows.
    m_work.end();
    for (size_t i : outcome.sent) {
        if (steps[i].onSent) steps[i].onSent();
    }
    const bool closing = m_closeAfterUpdate->load();
    if (outcome.readBack && outcome.reread.show && !closing) outcome.reread.show();
    m_updating = false;
    // Said before the page closes, so no failure goes unseen.
    if (outcome.failure != UpdateStep::Result::Sent) reportFailedStep(steps, outcome);
    if (closing) {
        m_closeAfterUpdate->store(false);
        reject();
    }
}

void SetupPageBase::reportFailedStep(const std::vector<UpdateStep>& steps, const UpdateOutcome& outcome) {
    const QString& setting = steps[outcome.failedStep].setting;
    QString message =
        outcome.failure == UpdateStep::Result::Refused
            ? QStringLiteral("Update stopped: the %1 could not be sent.").arg(setting)
            : QStringLiteral("Update stopped: the %1 got %2.").arg(setting, QString::fromUtf8(core::kNoAnswerText));
    message += QStringLiteral("\nThe settings before it were applied.");
    QStringList unsent;
    for (size_t i = outcome.failedStep + 1; i < steps.size(); ++i) {
        if (steps[i].changed) unsent << steps[i].setting;
    }
    if (!unsent.isEmpty()) message += QStringLiteral("\nNot sent: the %1.").arg(unsent.join(QStringLiteral(", the ")));
    showWarning(this, message);
}

bool SetupPageBase::confirmAction(const QString& question) {
    dialogs::HarmlessDefaultQuestion ask(this);
    ask.setCaption(QStringLiteral("warning"));
    ask.setMessage(question);
    return ui::runModal(ask) == res::IDOK;
}

void SetupPageBase::onReboot() {
    const DeviceEntry* entry = selectedEntry();
    if (!entry) return;
    if (!confirmAction(QStringLiteral("Reboot %1?\nThe device restarts and cannot be reached for a while.")
                           .arg(devicelist::nameText(entry->name))))
        return;
    entry = selectedEntry();
    if (!entry) return;
    stopStatusPolling();
    setButtonsEnabled(false, m_ids.rebootDisablesAll);
    m_actionTask.start(
        [this, target = *entry, ops = m_ops](const ui::TaskContext& task) { countDownReboot(task, target, ops); });
}

bool SetupPageBase::showCountdown(const ui::TaskContext& task, QPushButton* button, const char* caption) {
    for (int n = 10; n >= 0; --n) {
        task.post([button, caption, n] { button->setText(QString::asprintf("%s(%d)", caption, n)); });
        if (!task.pause(std::chrono::milliseconds(setupTiming().countdownStepMs))) return false;
    }
    return true;
}

void SetupPageBase::countDownReboot(const ui::TaskContext& task, const DeviceEntry& target, const DeviceOps& ops) {
    if (ops.reboot(target.ipAddress) < 0) diagPrintf("reboot is failed\n");
    // Closing the page cuts the countdown short; the device reboots anyway.
    if (!showCountdown(task, m_reboot, "Reboot")) return;
    task.post([this] {
        m_reboot->setText(QStringLiteral("Reboot"));
        afterRebootCountdown();
        startStatusPolling();
    });
}

void SetupPageBase::onFactoryReset() {
    const DeviceEntry* entry = selectedEntry();
    if (!entry) return;
    if (!confirmAction(QStringLiteral("Factory reset %1?\nEvery setting goes back to its factory value: the name, "
                                      "the group ID, the IP configuration and all the others. This cannot be undone.")
                           .arg(devicelist::nameText(entry->name))))
        return;
    entry = selectedEntry();
    if (!entry) return;
    stopStatusPolling();
    setButtonsEnabled(false);
    m_actionTask.start([this, target = *entry, ops = m_ops, reader = settingsReader(false)](
                           const ui::TaskContext& task) { factoryReset(task, target, ops, reader); });
}

void SetupPageBase::factoryReset(const ui::TaskContext& task, const DeviceEntry& target, const DeviceOps& ops,
                                 const SettingsReader& reader) {
    if (ops.factoryReset(target.ipAddress) < 0) diagPrintf("factory reset is failed\n");
    if (!showCountdown(task, m_factoryReset, "Factory Reset")) return;
    task.post([this] { m_factoryReset->setText(QStringLiteral("Factory Reset")); });

    // The device comes back at its old address, or not at all: the wait ends
    // with the page or after a limit.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(setupTiming().factoryResetLinkWaitMs);
    bool back = false;
    while (!back) {
        int link = 0;
        back = ops.getLinkStatus(target.ipAddress, &link) == 0 && link == 1;
        if (!back && (Clock::now() >= deadline || !task.pause(std::chrono::milliseconds(setupTiming().statusPollMs))))
            break;
    }
    if (task.stopRequested()) return;
    if (!back) {
        task.post([this] {
            showWarning(this, QStringLiteral("The device did not come back after the factory reset."));
            startStatusPolling();
        });
        return;
    }
    const SettingsReading reading = reader(task.keepGoing());
    task.post([this, show = reading.show] {
        show();
        startStatusPolling();
    });
}

void SetupPageBase::onFirmwareUpgrade() {
    const DeviceEntry* entry = selectedEntry();
    if (!entry) return;
    uint8_t address[4];
    std::copy(entry->ipAddress, entry->ipAddress + 4, address);
    stopStatusPolling();
    openUpgradeDialog(address);
    startStatusPolling();
}

void SetupPageBase::reject() {
    if (m_closing) return;
    if (m_updating) {
        // The changes already under way are all sent (or the failure told)
        // first; the page says so and closes when the Update ends.
        m_closeAfterUpdate->store(true);
        m_work.setLine(QStringLiteral("Closing once the changes are sent ..."));
        return;
    }
    m_closing = true;
    Dialog::reject();
    if (m_kind == DeviceKindTx) diagPrintf("OnCancel \n");
    // A read ends after the exchange in flight and what it found is not
    // shown any more; a countdown or the polling ends at its next step.
    // Nothing waits for them here.
    stopAllWork();
}

void SetupPageBase::stopAllWork() {
    for (ui::BackgroundTask* task : {&m_statusTask, &m_deviceTask, &m_actionTask}) task->requestStop();
}

}  // namespace kweave::setup
