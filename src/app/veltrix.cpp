/*
 * Runs the control tool: names the application, builds a property sheet with the scan and mode
 * pages, starts the device link on a chosen local address, then shows the sheet modally. The link
 * is started before the reply parsers and device database are set up, and is shut down only when
 * the sheet ends with Cancel.
 */
#include "veltrix.h"

#include <QCoreApplication>

#include <cstdio>
#include <utility>

#include "adapter_choice.h"
#include "control_classes.h"
#include "modal.h"
#include "my_property_sheet.h"
#include "resource_ids.h"
#include "veltrixdlg.h"
#include "veltrixdlg_mode.h"

namespace {

constexpr int kReassemblyTimeoutMs = 2000;

// Stands in for the framework's per-user settings key; nothing is stored.
void nameTheApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Savrex"));
    QCoreApplication::setApplicationName(QStringLiteral("kweave-control"));
}

QString sheetTitle() {
    char title[64] = {};
    std::snprintf(title, sizeof title, "Savrex K-Weave Control center");
    return QString::fromLocal8Bit(title);
}

}  // namespace

CVeltrixApp::CVeltrixApp() : CVeltrixApp(Environment{}) {}

CVeltrixApp::CVeltrixApp(Environment environment) : m_env(std::move(environment)) {}

// An override address wins; otherwise a usable adapter's address is used, else netInit runs with
// no address given.
void CVeltrixApp::startDeviceLink() {
    if (m_env.overrideIp) {
        m_env.link.netInitWithIp(m_env.overrideIp->data());
        return;
    }
    const kweave::app::AdapterChoice choice = kweave::app::chooseAdapter(m_env.adapters());
    if (choice.usable()) {
        m_env.link.netInitWithIp(choice.localIp.data());
    } else {
        m_env.link.netInit();
    }
}

bool CVeltrixApp::InitInstance() {
    kweave::app::registerControlClasses();
    nameTheApplication();

    CVeltrixDlg scanPage;
    CVeltrixDlg_MODE modePage;
    CMyPropertySheet sheet(QStringLiteral("Savrex K-Weave Control center tool 3.0"));
    sheet.AddPage(scanPage);
    sheet.AddPage(modePage);
    m_pMainWnd = &sheet;

    startDeviceLink();
    m_env.link.initReplyParsers(kReassemblyTimeoutMs);
    m_env.link.initDeviceInfoDb();
    uint8_t localIp[4] = {};
    m_env.link.getLocalIp(localIp);

    sheet.SetTitle(sheetTitle());
    const int result = kweave::ui::runModal(sheet);
    if (result == kweave::res::IDCANCEL) m_env.link.netDeinit();
    // The sheet lives in this stack frame, so the pointer must not outlive it.
    m_pMainWnd = nullptr;
    return false;
}
