// The status worker of the setup pages and the way it is started, stopped
// and awaited.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <chrono>
#include <cstring>
#include <optional>

#include "device_status.h"
#include "stoppable_sleep.h"
#include "setup_conversions.h"
#include "setup_page_base.h"

namespace kweave::setup {

namespace {

// A value that was not read stays unknown.
struct StatusPoll : core::DeviceStatus {
    bool everyValueRead = false;
};

StatusPoll poll(DeviceKind kind, const uint8_t address[4]) {
    const bool transmitter = kind == DeviceKindTx;
    StatusPoll now;
    static_cast<core::DeviceStatus&>(now) = core::readDeviceStatus(transmitter, address);
    now.everyValueRead = now.complete(transmitter);
    return now;
}

const QString kUnknown = QStringLiteral("?");

QString statusText(const std::optional<int>& value, const char* on, const char* off) {
    if (!value)
        return kUnknown;
    return *value != 0 ? QString::fromLatin1(on) : QString::fromLatin1(off);
}

const QString& statusSilentLine() {
    static const QString line = QStringLiteral("No answer to some status requests: \"?\" is not known.");
    return line;
}

}  // namespace

bool SetupPageBase::workerSleep(int ms, const std::function<bool()>& keepGoing) {
    return core::sleepUnlessStopped(std::chrono::milliseconds(ms), keepGoing);
}

void SetupPageBase::StartStatusWorker() {
    StopStatusWorker();
    const DeviceEntry* entry = selectedEntry();
    if (!entry || m_closing)
        return;
    // The count goes up before the thread exists, so a stop that comes
    // before the thread has run still reaches it.
    ++m_statusRunCount;
    const uint64_t generation = m_statusToken.bump();
    // Nothing is known until the first poll has answered.
    m_lanValue->setText(kUnknown);
    m_lockValue->setText(kUnknown);
    m_hdcpValue->setText(kUnknown);
    if (m_txIpValue)
        m_txIpValue->setText(kUnknown);
    setButtonsEnabled(false);
    const DeviceEntry target = *entry;
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back({std::thread([this, generation, target, done] {
                             runStatusWorker(generation, target);
                             done->store(true);
                         }),
                         done});
}

void SetupPageBase::StopStatusWorker() {
    // Every change the stopped worker still posts is dropped from here on.
    m_statusToken.bump();
    while (m_statusRunCount > 0) {
        --m_statusRunCount;
        ui::pauseWithEvents(setupTiming().stopStepMs);
    }
    joinFinished(false);
}

void SetupPageBase::runStatusWorker(uint64_t generation, DeviceEntry target) {
    auto keepGoing = [this, generation] {
        return m_statusRunCount > 0 && m_statusToken.isCurrent(generation) && !m_closing;
    };
    auto post = [this, generation](std::function<void()> change) {
        ui::postToGui(this, m_statusToken, generation, std::move(change));
    };
    StatusPoll shown;
    std::optional<std::array<uint8_t, 4>> shownTx;
    while (keepGoing()) {
        const StatusPoll now = poll(m_kind, target.ipAddress);
        if (now.link != shown.link)
            post([this, text = statusText(now.link, "Link Up", "Link Down")] { m_lanValue->setText(text); });
        if (now.videoLock != shown.videoLock)
            post([this, text = statusText(now.videoLock, "Lock", "Unlock")] { m_lockValue->setText(text); });
        if (now.hdcp != shown.hdcp)
            post([this, text = statusText(now.hdcp, "On", "Off")] { m_hdcpValue->setText(text); });
        // With the link down the label keeps the last transmitter shown.
        if (m_txIpValue && now.link.value_or(0) != 0 && now.txShown && now.txShown != shownTx) {
            post([this, text = addressText(now.txShown->data())] { m_txIpValue->setText(text); });
            shownTx = now.txShown;
        }
        shown = now;
        post([this, link = now.link, complete = now.everyValueRead] {
            // While the page's own work runs its buttons and its line are the
            // work's; the next poll after it brings them back.
            if (m_work.active())
                return;
            if (!complete)
                m_work.setLine(statusSilentLine());
            else if (m_work.line().text() == statusSilentLine())
                m_work.setLine(QString());
            // A link known to be down disables the actions. An unknown one
            // does not: the device answered its settings, so an Update can
            // still reach it.
            const bool down = link && *link == 0;
            const bool usable = !link || *link == 1;
            if (m_update->isEnabled() && down)
                setButtonsEnabled(false);
            else if (!m_update->isEnabled() && usable)
                setButtonsEnabled(true);
        });
        workerSleep(setupTiming().statusPollMs, keepGoing);
    }
}

void SetupPageBase::joinFinished(bool all) {
    if (all) {
        // The workers' last changes are carried out by this thread, so it
        // keeps serving events while it waits.
        auto running = [this] {
            for (const Worker& worker : m_workers) {
                if (!worker.done->load())
                    return true;
            }
            return false;
        };
        while (running())
            ui::pauseWithEvents(20);
    }
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kweave::setup
