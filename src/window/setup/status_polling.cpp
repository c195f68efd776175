// The status polling of the setup pages: a task that reads the loaded
// device's link, video lock and HDCP state (and, for a receiver, its
// transmitter) about once a second and shows what changed.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <chrono>
#include <cstring>
#include <optional>

#include "device_status.h"
#include "setup_conversions.h"
#include "setup_page_base.h"

namespace kweave::setup {

namespace {

// A value that was not read stays unknown: a device that ignores its
// status requests is not a device whose link is down.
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
    if (!value) return kUnknown;
    return *value != 0 ? QString::fromLatin1(on) : QString::fromLatin1(off);
}

const QString& statusSilentLine() {
    static const QString line = QStringLiteral("No answer to some status requests: \"?\" is not known.");
    return line;
}

}  // namespace

void SetupPageBase::startStatusPolling() {
    const DeviceEntry* entry = selectedEntry();
    if (!entry || m_closing) {
        stopStatusPolling();
        return;
    }
    // Nothing is known until the first poll has answered.
    m_lanValue->setText(kUnknown);
    m_lockValue->setText(kUnknown);
    m_hdcpValue->setText(kUnknown);
    if (m_txIpValue) m_txIpValue->setText(kUnknown);
    setButtonsEnabled(false);
    // An earlier polling still in an exchange ends on its own.
    m_statusTask.start([this, kind = m_kind, target = *entry, showsTransmitter = m_txIpValue != nullptr](
                           const ui::TaskContext& task) { pollStatus(task, kind, target, showsTransmitter); });
}

void SetupPageBase::stopStatusPolling() { m_statusTask.requestStop(); }

void SetupPageBase::pollStatus(const ui::TaskContext& task, DeviceKind kind, const DeviceEntry& target,
                               bool showsTransmitter) {
    StatusPoll shown;
    std::optional<std::array<uint8_t, 4>> shownTx;
    while (!task.stopRequested()) {
        const StatusPoll now = poll(kind, target.ipAddress);
        if (now.link != shown.link)
            task.post([this, text = statusText(now.link, "Link Up", "Link Down")] { m_lanValue->setText(text); });
        if (now.videoLock != shown.videoLock)
            task.post([this, text = statusText(now.videoLock, "Lock", "Unlock")] { m_lockValue->setText(text); });
        if (now.hdcp != shown.hdcp)
            task.post([this, text = statusText(now.hdcp, "On", "Off")] { m_hdcpValue->setText(text); });
        // With the link down the label keeps the last transmitter shown.
        if (showsTransmitter && now.link.value_or(0) != 0 && now.txShown && now.txShown != shownTx) {
            task.post([this, text = addressText(now.txShown->data())] { m_txIpValue->setText(text); });
            shownTx = now.txShown;
        }
        shown = now;
        task.post([this, link = now.link, complete = now.everyValueRead] {
            // While the page's own work runs its buttons and its line are the
            // work's; the next poll after it brings them back.
            if (m_work.active()) return;
            if (!complete) m_work.setLine(statusSilentLine());
            else if (m_work.line().text() == statusSilentLine()) m_work.setLine(QString());
            // A link known to be down disables the actions. An unknown one
            // does not: the device answered its settings, so an Update can
            // still reach it.
            const bool down = link && *link == 0;
            const bool usable = !link || *link == 1;
            if (m_update->isEnabled() && down) setButtonsEnabled(false);
            else if (!m_update->isEnabled() && usable) setButtonsEnabled(true);
        });
        task.pause(std::chrono::milliseconds(setupTiming().statusPollMs));
    }
}

}  // namespace kweave::setup
