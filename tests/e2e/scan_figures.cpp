// e2e_scan_figures: how many of 250 and of 1000 devices, all answering the
// same broadcast at the same instant, a 1-second and a 3-second scan find on
// a virtual LAN, and how the Device Scan Page copes with 1000 rows arriving.
// Needs root (network namespaces). Prints figures only; it asserts nothing.
//
//   e2e_scan_figures [--repeat R]
//
// Each scan is `kweave scan` on the PC host against `kweave-sim --burst` on
// the device host; "one round" is the device link's discovery with a single
// broadcast, so there a reply lost in the burst is a device missing from the
// count. Replies the PC's UDP socket had to drop are read from the PC host's
// own counters (Udp RcvbufErrors), so a loss shows where it happened.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devicelink.h"
#include "diagnostics.h"
#include "dialog_builder.h"
#include "lan_host.h"
#include "modal.h"
#include "resource_ids.h"
#include "control_center_app.h"
#include "scan_page.h"
#include "virtual_lan.h"

using kweave::app::ControlCenterApp;
using kweave::scanpage::ScanPage;

namespace {

namespace e2e = kweave::e2e;
namespace res = kweave::res;

constexpr const char* kPcAddress = "198.18.0.116/24";
constexpr const char* kDeviceHostAddress = "198.18.0.2/24";

struct Fleet {
    int devices;
    std::string firstIp;  // the fleet counts up from here
    int prefixLength;     // of the subnet the fleet's addresses are in
};

// 250 devices fill one /24; 1000 need a /22.
const Fleet kFleets[] = {{250, "198.18.1.1", 24}, {1000, "198.18.4.1", 22}};

std::vector<std::string> fleetAddresses(const Fleet& fleet) {
    unsigned a, b, c, d;
    std::sscanf(fleet.firstIp.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
    const unsigned first = a << 24 | b << 16 | c << 8 | d;
    std::vector<std::string> cidrs;
    for (int i = 0; i < fleet.devices; ++i) {
        const unsigned ip = first + static_cast<unsigned>(i);
        cidrs.push_back(std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 255) + "." +
                        std::to_string(ip >> 8 & 255) + "." + std::to_string(ip & 255) + "/" +
                        std::to_string(fleet.prefixLength));
    }
    return cidrs;
}

int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

struct ScanFigure {
    int found = 0;
    long dropped = 0;
};

ScanFigure scanOnce(const std::string& pc, int seconds) {
    const long before = e2e::receiveBufferDrops(pc);
    const e2e::HostRun run = e2e::runOnHost(pc, KWEAVE_CLI_PATH, {"scan", "--time", QString::number(seconds)});
    if (run.exitCode != 0) std::fprintf(stderr, "kweave scan failed (%d): %s\n", run.exitCode, run.err.c_str());
    return {countLines(run.out), e2e::receiveBufferDrops(pc) - before};
}

struct PageFigures {
    int rows = 0;
    qint64 firstRowMs = -1;
    qint64 allRowsMs = -1;
    qint64 scanOverMs = -1;
    qint64 longestGapMs = 0;
};

int rowCount(ScanPage& page) {
    return kweave::ui::control<QTableWidget>(&page, res::IDC_SCAN_TX_LIST)->rowCount() +
           kweave::ui::control<QTableWidget>(&page, res::IDC_SCAN_RX_LIST)->rowCount();
}

// In the PC host: the real start-up, one scan from the scan page, and a
// 5 ms timer on the GUI thread whose longest gap shows how long the window
// did not answer while the rows came in.
int scanPageFigures(int seconds, int expected) {
    PageFigures figures;
    kweave::ui::ModalScript script;
    script.then([&](QDialog& sheet) {
        ScanPage& page = *sheet.findChild<ScanPage*>();
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            figures.longestGapMs = std::max(figures.longestGapMs, now - lastTick);
            lastTick = now;
            const int rows = rowCount(page);
            if (rows > 0 && figures.firstRowMs < 0) figures.firstRowMs = now;
            if (rows >= expected && figures.allRowsMs < 0) figures.allRowsMs = now;
        });
        auto* start = kweave::ui::control<QPushButton>(&page, res::IDC_SCAN_START);
        kweave::ui::control<QLineEdit>(&page, res::IDC_SCAN_TIME)->setText(QString::number(seconds));
        clock.start();
        ticker.start(5);
        start->click();
        // Discovery runs N + 1 rounds of at least a second; the progress
        // worker adds what it found once a second.
        while (!start->isEnabled() || clock.elapsed() < (seconds + 2) * 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (start->isEnabled() && figures.scanOverMs < 0) figures.scanOverMs = clock.elapsed();
            if (clock.elapsed() > 120000) break;
        }
        figures.rows = rowCount(page);
        sheet.close();
        return res::IDCANCEL;
    });
    ControlCenterApp app;
    app.run();
    std::printf("page %d %lld %lld %lld %lld\n", figures.rows, static_cast<long long>(figures.firstRowMs),
                static_cast<long long>(figures.allRowsMs), static_cast<long long>(figures.scanOverMs),
                static_cast<long long>(figures.longestGapMs));
    return 0;
}

// In the PC host: the device link alone, one discovery round (a scan of 0
// seconds), so a reply lost in the burst is a device missing from the count.
int oneRoundFigure() {
    kweave::setDiagnosticsOff();
    IptvNetInit();
    IptvInitReplyParsers(2000);
    IptvInitDeviceInfoDb();
    IptvScanDevices(2, 0);
    DeviceArray tx, rx;
    IptvGetDeviceArray(DeviceKindTx, &tx);
    IptvGetDeviceArray(DeviceKindRx, &rx);
    std::printf("round %d\n", tx.entryCount + rx.entryCount);
    IptvFreeDeviceArray(&tx);
    IptvFreeDeviceArray(&rx);
    IptvNetDeinit();
    return 0;
}

ScanFigure oneRound(const std::string& pc) {
    const long before = e2e::receiveBufferDrops(pc);
    const e2e::HostRun run = e2e::runOnHost(pc, QCoreApplication::applicationFilePath().toStdString(), {"--one-round"});
    int found = -1;
    const auto at = run.out.find("round ");
    if (at != std::string::npos) found = std::atoi(run.out.c_str() + at + 6);
    return {found, e2e::receiveBufferDrops(pc) - before};
}

void printPageFigures(const std::string& pc, int devices, int seconds, const std::string& dataHome) {
    const e2e::HostRun run = e2e::runOnHost(
        pc, QCoreApplication::applicationFilePath().toStdString(),
        {"--scan-page", QString::number(seconds), QString::number(devices)},
        {"QT_QPA_PLATFORM=offscreen", QString::fromStdString("XDG_DATA_HOME=" + dataHome)});
    long long rows = 0, first = 0, all = 0, over = 0, gap = 0;
    const auto at = run.out.find("page ");
    if (run.exitCode != 0 || at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "page %lld %lld %lld %lld %lld", &rows, &first, &all, &over, &gap) != 5) {
        std::printf("scan page: no figures (exit %d)\n%s\n", run.exitCode, run.err.c_str());
        return;
    }
    std::printf(
        "scan page, %d devices, %d s scan: %lld rows shown; first row after %lld ms, all after %lld ms; "
        "scan over after %lld ms; longest event-loop gap %lld ms\n",
        devices, seconds, rows, first, all, over, gap);
}

int figures(int repeat) {
    const std::string reason = e2e::lanUnavailableReason();
    if (!reason.empty()) {
        std::fprintf(stderr, "e2e_scan_figures: cannot build the virtual LAN: %s\n", reason.c_str());
        return 1;
    }
    e2e::VirtualLan lan;
    const std::string pc = lan.addHost("pc", kPcAddress);
    const std::string devices = lan.addHost("dev", kDeviceHostAddress);
    for (const Fleet& fleet : kFleets) e2e::addHostAddresses(devices, fleetAddresses(fleet));
    char dataHome[] = "/tmp/kweave-e2e-figures-XXXXXX";
    if (mkdtemp(dataHome) == nullptr) return 1;

    std::printf("devices found by `kweave scan` (all answering at once), %d runs each:\n", repeat);
    for (const Fleet& fleet : kFleets) {
        const int tx = fleet.devices / 5;
        e2e::HostDaemon sim(devices, KWEAVE_SIM_PATH,
                            {"--tx", QString::number(tx), "--rx", QString::number(fleet.devices - tx), "--first-ip",
                             QString::fromStdString(fleet.firstIp), "--burst"});
        std::string output;
        if (!sim.waitForLine("kweave-sim: ready", &output)) {
            std::fprintf(stderr, "kweave-sim did not start: %s\n", output.c_str());
            return 1;
        }
        std::printf("  %4d devices, one round: ", fleet.devices);
        for (int i = 0; i < repeat; ++i) {
            const ScanFigure figure = oneRound(pc);
            std::printf("  %d found (%ld dropped)", figure.found, figure.dropped);
            std::fflush(stdout);
        }
        std::printf("\n");
        for (const int seconds : {1, 3}) {
            std::printf("  %4d devices, %d s scan:", fleet.devices, seconds);
            for (int i = 0; i < repeat; ++i) {
                const ScanFigure figure = scanOnce(pc, seconds);
                std::printf("  %d found (%ld dropped)", figure.found, figure.dropped);
                std::fflush(stdout);
            }
            std::printf("\n");
        }
        if (fleet.devices == 1000) printPageFigures(pc, fleet.devices, 3, dataHome);
    }
    rmdir(dataHome);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 2 && args[1] == "--one-round") return oneRoundFigure();
    if (args.size() == 4 && args[1] == "--scan-page") return scanPageFigures(args[2].toInt(), args[3].toInt());
    int repeat = 3;
    if (args.size() == 3 && args[1] == "--repeat") repeat = std::max(1, args[2].toInt());
    return figures(repeat);
}
