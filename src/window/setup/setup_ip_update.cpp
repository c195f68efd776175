/*
 * Turns one edit of a device's IPv4 settings into commands sent by MAC, and collects one readable
 * line for each command that failed. sendIpUpdate builds the change from the read and edited
 * configurations, sends every step through core::applyIpChange with failures allowed to continue,
 * and wraps the report's failed callback so that each failure is both printed as a diagnostic and
 * turned into a sentence. After a confirmed reboot it sleeps in short steps that keepGoing can
 * interrupt. The step length is atomic, so a test can change it while a worker thread reads it.
 */
#include "setup_ip_update.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "diagnostics.h"
#include "ip_change.h"
#include "reply_failure.h"
#include "stoppable_sleep.h"

namespace kweave::setup {

namespace {

using core::IpStep;

// With the default 500 ms step this waits two seconds in all, and keepGoing is checked at each
// step.
constexpr int kRebootWaitSteps = 4;
std::atomic<int> rebootStepMs{500};

// Reads exactly config.size() bytes, so the buffer passed in must hold at least that many.
core::IpConfig configAt(const uint8_t* bytes) {
    core::IpConfig config{};
    std::copy_n(bytes, config.size(), config.begin());
    return config;
}

// The diagnostic lines around each command.
core::IpChangeReport diagnosticLines() {
    core::IpChangeReport report;
    report.sending = [](IpStep step) {
        if (step == IpStep::Addresses) diagPrintf("ip change!!!\n");
        else if (step == IpStep::Reboot) diagPrintf("ready to reboot !!!!!!\n");
    };
    report.failed = [](IpStep step) {
        switch (step) {
            case IpStep::Addresses: diagPrintf("IptvRxSetIpAddress error\n"); break;
            case IpStep::Dhcp: diagPrintf("IptvRxSetDhcpMode error\n"); break;
            case IpStep::Reboot: diagPrintf("reboot is failed\n"); break;
        }
    };
    return report;
}

QString subject(IpStep step) {
    switch (step) {
        case IpStep::Addresses: return QStringLiteral("The IP address, netmask and gateway");
        case IpStep::Dhcp: return QStringLiteral("The DHCP setting");
        case IpStep::Reboot: return QStringLiteral("The restart");
    }
    return {};
}

// A device that refused a command certainly did not take it; one that did
// not answer may have taken it all the same.
QString failureLine(IpStep step, bool refused, const std::string& why) {
    // Only a refused step carries the reply's reason; an unanswered step pairs its subject with
    // core::kNoAnswerText.
    if (!refused) return subject(step) + QStringLiteral(": ") + QString::fromUtf8(core::kNoAnswerText);
    switch (step) {
        case IpStep::Addresses:
            return QStringLiteral("The IP address, netmask and gateway were not set (%1).")
                .arg(QString::fromStdString(why));
        case IpStep::Dhcp:
            return QStringLiteral("The DHCP setting was not changed (%1).").arg(QString::fromStdString(why));
        case IpStep::Reboot:
            return QStringLiteral("The device did not restart (%1), so the new IP address is not in use yet.")
                .arg(QString::fromStdString(why));
    }
    return {};
}

}  // namespace

// Negative values are stored as 0.
void setRebootWaitStepMs(int ms) { rebootStepMs = ms < 0 ? 0 : ms; }
int rebootWaitStepMs() { return rebootStepMs; }

IpUpdateResult sendIpUpdate(const IpUpdateRequest& request, const std::function<bool()>& keepGoing) {
    std::array<uint8_t, 6> mac{};
    std::copy_n(request.mac, mac.size(), mac.begin());
    // Both DHCP values are compared with 1, so any other mode value counts as off.
    const core::IpChange change = core::ipChangeFromEdit(mac, configAt(request.shownConfig), request.shownDhcp == 1,
                                                         configAt(request.config), request.dhcp == 1);
    // Every step is tried: the operator sees each one that failed, and
    // whether the device refused it or said nothing.
    core::IpChangeReport report = diagnosticLines();
    QStringList failures;
    // This runs inside applyIpChange as each step fails, so the refusal flag and reply text it
    // reads belong to that step; failures is captured by reference, which holds only because the
    // call is synchronous.
    report.failed = [print = report.failed, &failures](IpStep step) {
        print(step);
        failures << failureLine(step, core::lastCommandRefused(), core::replyFailureText());
    };
    const core::IpChangeResult sent = core::applyIpChange(change, core::AfterFailure::Continue, report);
    IpUpdateResult result;
    result.failures = failures;
    // The reboot follows only an accepted address change, so this line tells the operator why no
    // restart happened.
    if (change.reboot && sent.wasFailed(IpStep::Addresses))
        result.failures << QStringLiteral("The device was not restarted.");
    result.newAddress = core::newFixedAddress(change, sent, request.dhcp == 1);
    if (sent.wasConfirmed(IpStep::Reboot)) {
        // Give the device time to go down before the operator acts again.
        for (int step = 0; step < kRebootWaitSteps; ++step) {
            // sleepUnlessStopped returning false ends the remaining steps; for example, closing
            // after the first step skips the other three.
            if (!core::sleepUnlessStopped(std::chrono::milliseconds(rebootStepMs), keepGoing)) break;
        }
    }
    return result;
}

}  // namespace kweave::setup
