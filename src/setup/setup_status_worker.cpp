// The status worker of the setup pages and the way it is started, stopped
// and awaited.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <cstring>

#include "device_status.h"
#include "setup_conversions.h"
#include "setup_page_base.h"

namespace kweave::setup {

namespace {

struct StatusPoll {
    int link = 0;
    int lock = 0;
    int hdcp = 0;
    uint8_t txAddress[4] = {0, 0, 0, 0};
};

// A read that missed any value shows the device as down.
StatusPoll poll(DeviceKind kind, const uint8_t address[4]) {
    const bool transmitter = kind == DeviceKindTx;
    const core::DeviceStatus status = core::readDeviceStatus(transmitter, address);
    StatusPoll p;
    if (!status.complete(transmitter))
        return p;
    p.link = *status.link;
    p.lock = *status.videoLock;
    p.hdcp = *status.hdcp;
    if (status.txShown)
        std::memcpy(p.txAddress, status.txShown->data(), 4);
    return p;
}

}  // namespace

bool SetupPageBase::workerSleep(int ms, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (!keepGoing())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return keepGoing();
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
    m_lanValue->setText(QStringLiteral("Link Down"));
    m_lockValue->setText(QStringLiteral("Unlock"));
    m_hdcpValue->setText(QStringLiteral("Off"));
    if (m_txIpValue)
        m_txIpValue->setText(QStringLiteral("0.0.0.0"));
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
    std::memset(shown.txAddress, 255, sizeof shown.txAddress);
    while (keepGoing()) {
        const StatusPoll now = poll(m_kind, target.ipAddress);
        if (now.link != shown.link) {
            post([this, up = now.link != 0] { m_lanValue->setText(up ? QStringLiteral("Link Up") : QStringLiteral("Link Down")); });
            shown.link = now.link;
        }
        if (now.lock != shown.lock) {
            post([this, on = now.lock != 0] { m_lockValue->setText(on ? QStringLiteral("Lock") : QStringLiteral("Unlock")); });
            shown.lock = now.lock;
        }
        if (now.hdcp != shown.hdcp) {
            post([this, on = now.hdcp != 0] { m_hdcpValue->setText(on ? QStringLiteral("On") : QStringLiteral("Off")); });
            shown.hdcp = now.hdcp;
        }
        if (m_txIpValue && now.link != 0 && std::memcmp(now.txAddress, shown.txAddress, 4) != 0) {
            post([this, text = addressText(now.txAddress)] { m_txIpValue->setText(text); });
            std::memcpy(shown.txAddress, now.txAddress, 4);
        }
        post([this, link = now.link] {
            // While the page's own work runs its buttons stay disabled; the
            // next poll after it brings them back.
            if (m_work.active())
                return;
            if (m_update->isEnabled() && link == 0)
                setButtonsEnabled(false);
            else if (!m_update->isEnabled() && link == 1)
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
