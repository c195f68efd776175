/*
 * Runs the program from start to end. It builds the scan and mode pages into the main sheet and
 * starts the device link on the override address, the chosen adapter or the host name. It then
 * warns about closed reply ports or a sending problem, runs the sheet modally, joins the work the
 * pages left behind and only then takes the link down. Every device link call goes through
 * m_env.link, so a test can replace each one.
 */
#include "control_center_app.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "adapter_choice.h"
#include "control_classes.h"
#include "modal.h"
#include "main_sheet.h"
#include "mode_page.h"
#include "notice_dialog.h"
#include "page_wiring.h"
#include "resource_ids.h"
#include "scan_page.h"
#include "task_host.h"

namespace kweave::app {

namespace {

// Passed to initReplyParsers as its reassemblyTimeoutMs.
constexpr int kReassemblyTimeoutMs = 2000;

// Stands in for the framework's per-user settings key; nothing is stored.
void nameTheApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Savrex"));
    QCoreApplication::setApplicationName(QStringLiteral("kweave-control"));
}

// Formatted into a 64-byte buffer, so longer text would be cut at 63 characters. It replaces the
// caption the sheet was built with once the device link has started.
QString sheetTitle() {
    char title[64] = {};
    std::snprintf(title, sizeof title, "Savrex K-Weave Control center");
    return QString::fromLocal8Bit(title);
}

}  // namespace

ControlCenterApp::ControlCenterApp() : ControlCenterApp(Environment{}) {}

ControlCenterApp::ControlCenterApp(Environment environment) : m_env(std::move(environment)) {}

int ControlCenterApp::startDeviceLink() {
    // The override skips the adapter walk entirely, and its four bytes go to the link as they are.
    if (m_env.overrideIp) return m_env.link.netInitWithIp(m_env.overrideIp->data());
    const AdapterChoice choice = chooseAdapter(m_env.adapters());
    // An unusable choice (no Ethernet adapter, or an address that parsed to all zeros) falls
    // through to netInit, which takes no address.
    if (choice.usable()) return m_env.link.netInitWithIp(choice.localIp.data());
    return m_env.link.netInit();
}

void ControlCenterApp::warnPortsTaken(QWidget* parent) {
    std::vector<std::string> ports;
    // closedReplyPorts may be unset. When it is unset or names nothing, the notice uses the
    // generic words "the reply ports".
    if (m_env.link.closedReplyPorts) ports = m_env.link.closedReplyPorts();
    QStringList names;
    for (const std::string& port : ports) names.append(QString::fromStdString(port));
    if (names.isEmpty()) names.append(QStringLiteral("the reply ports"));
    dialogs::showNotice(parent, QStringLiteral("warning"),
                        QStringLiteral("Could not open %1 to receive the devices' answers.\n"
                                       "Another copy of this tool may be running: close it and start again. "
                                       "Until then no device can be found.")
                            .arg(names.join(QStringLiteral(" and "))));
}

void ControlCenterApp::warnNothingSent(QWidget* parent, const std::string& problem) {
    dialogs::showNotice(parent, QStringLiteral("warning"),
                        QStringLiteral("Scans cannot be sent: %1.\n"
                                       "Connect the adapter the devices are on and start again. "
                                       "Until then no device can be found.")
                            .arg(QString::fromStdString(problem)));
}

void ControlCenterApp::run() {
    dialogs::registerControlClasses();
    nameTheApplication();

    // Work the pages leave behind when they close (a discovery in its last
    // rounds, an exchange in flight, an upload waiting for its device).
    ui::TaskHost tasks;
    // Only IDCANCEL from the modal run leads to netDeinit at the end.
    int result = res::IDCANCEL;
    {
        scanpage::ScanPage scanPage(scanPageWiring(tasks));
        modes::ModePage modePage;
        MainSheet sheet(QStringLiteral("Savrex K-Weave Control center tool 3.0"));
        sheet.addPage(scanPage);
        sheet.addPage(modePage);
        // The guards capture scanPage and sheet by reference, which is sound only because the
        // sheet that holds them dies at the end of this same block. A refusing close guard closes
        // the sheet later through closeNow.
        sheet.setCloseGuard([&scanPage, &sheet] { return scanPage.mayClose([&sheet] { sheet.closeNow(); }); });
        sheet.setEscapeGuard([&scanPage] { return scanPage.mayEscape(); });
        // m_sheet points at a local and is reset before the block ends, so mainWindow() gives
        // nullptr once the sheet is gone.
        m_sheet = &sheet;

        // A nonzero result means a reply port stayed closed, as startDeviceLink returns 0 only
        // when both are open.
        const bool portsOpen = startDeviceLink() == 0;
        m_env.link.initReplyParsers(kReassemblyTimeoutMs);
        m_env.link.initDeviceInfoDb();
        uint8_t localIp[4] = {};
        m_env.link.getLocalIp(localIp);

        sheet.setTitle(sheetTitle());
        // Said before the window opens, so the operator knows why scans will
        // find nothing.
        if (!portsOpen) warnPortsTaken(nullptr);
        const std::string problem = m_env.link.sendingProblem ? m_env.link.sendingProblem() : std::string();
        // The sending problem is shown only when the ports opened, so the operator sees at most
        // one of the two warnings.
        if (portsOpen && !problem.empty()) warnNothingSent(nullptr, problem);
        result = ui::runModal(sheet);
        m_sheet = nullptr;
    }
    // The pages are gone; what they handed over still uses the device link,
    // which outlives it.
    tasks.joinAll();
    // A sheet closed by the close box, Escape or closeNow ends with IDCANCEL; any other result
    // skips netDeinit.
    if (result == res::IDCANCEL) m_env.link.netDeinit();
}

}  // namespace kweave::app
