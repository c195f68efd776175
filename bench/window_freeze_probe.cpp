// How long the window stops answering while the scan page's Update, the
// setup pages and Setup Ip talk to devices that do not answer. Runs offscreen against simulated
// devices on loopback and prints the longest event-loop gap of each case
// (the goal is under 100 ms). Not a test: the figures are for reading.
//
//   build/bench/window_freeze_probe
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_device.h"
#include "devicelink.h"
#include "diagnostics.h"
#include "dialog_builder.h"
#include "editable_device_list.h"
#include "event_loop_gap.h"
#include "setup_ip_dialog.h"
#include "modal.h"
#include "report_list.h"
#include "resource_ids.h"
#include "rx_setup_page.h"
#include "setup_ip_update.h"
#include "simulator.h"
#include "task_host.h"
#include "transport_config.h"
#include "tx_setup_page.h"
#include "scan_page.h"

using kweave::scanpage::ScanPage;
using kweave::setup::RxSetupPage;
using kweave::setup::SetupIpDialog;
using kweave::setup::TxSetupPage;

namespace {

using namespace kweave;
using kweave::bench::longestEventLoopGapMs;
using kweave::bench::waitWithEvents;

constexpr int kWaitLimitMs = 120000;

sim::SimDevice device(uint8_t kind, const char* name, uint8_t lastOctet) {
    sim::SimDevice d;
    d.kind = kind;
    d.name = name;
    d.ip = {127, 0, 0, lastOctet};
    d.mac = {0x02, 0x0A, 0xBC, 0x00, 0x01, lastOctet};
    d.groupId = 1;
    return d;
}

// The PC side and a few simulated devices on loopback; the second device of
// each kind is silent.
class SilentLan {
public:
    bool start(std::string& error) {
        settings_ = bench::benchLoopbackSettings();
        sim::SimOptions options;
        options.udpListenAddress = settings_.broadcast;
        options.deviceTcpPort = settings_.deviceTcpPort;
        options.deviceUdpPort = settings_.deviceUdpPort;
        sim_ = std::make_unique<sim::Simulator>(
            options,
            std::vector<sim::SimDevice>{device(DeviceKindTx, "Tx Answers", 2), device(DeviceKindTx, "Tx Silent", 3),
                                        device(DeviceKindRx, "Rx Answers", 4), device(DeviceKindRx, "Rx Silent", 5)});
        if (!sim_->start(&error)) return false;
        setTransportSettings(settings_);
        if (IptvNetInit() != 0) {
            error = "the device link did not start";
            return false;
        }
        started_ = true;
        IptvInitReplyParsers(2000);
        IptvInitDeviceInfoDb();
        IptvScanDevices(2, 300);
        // Found while it answered; from now on it does not.
        for (int index : {1, 3}) silence(index);
        return true;
    }
    void silence(int index) { sim_->setFault(index, {.kind = sim::FaultKind::Silent}); }
    void wake(int index) { sim_->setFault(index, {}); }
    ~SilentLan() {
        if (started_) IptvNetDeinit();
        if (sim_) sim_->stop();
    }

private:
    NetworkSettings settings_;
    std::unique_ptr<sim::Simulator> sim_;
    bool started_ = false;
};

template <class W>
W& ctl(QWidget& page, int id) {
    return *ui::requireControl<W>(&page, id);
}

void choose(QWidget& page, int comboId, const QString& name) {
    auto& combo = ctl<QComboBox>(page, comboId);
    const int index = combo.findText(name);
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// A setup page opening on the silent device, as the scan page's context menu
// opens it; then its Update sending a changed group to a device that
// answered when it was read and has fallen silent since.
template <class Page>
void setupPageCases(SilentLan& lan, const char* kind, int answering, int comboId, int updateId, int groupId) {
    const QString answeringName = QString::fromLatin1(kind) + " Answers";
    Page page;
    page.setDeviceIndex(1);
    const double openGap = longestEventLoopGapMs([&] {
        page.show();
        choose(page, comboId, QString::fromLatin1(kind) + " Silent");
        waitWithEvents([&] { return !page.working(); }, kWaitLimitMs);
    });
    std::printf("%s setup page, open on a silent device: longest gap %.1f ms\n", kind, openGap);
    choose(page, comboId, answeringName);
    waitWithEvents([&] { return ctl<QPushButton>(page, updateId).isEnabled(); }, kWaitLimitMs);
    lan.silence(answering);
    ctl<QLineEdit>(page, groupId).setText("7");
    ui::ModalScript script;
    script.thenAccept();  // "Update stopped: the group ID got no answer ..."
    const double updateGap = longestEventLoopGapMs([&] {
        ctl<QPushButton>(page, updateId).click();
        waitWithEvents([&] { return !page.working() && script.remaining() == 0; }, kWaitLimitMs);
    });
    std::printf("%s setup page, Update to a silent device: longest gap %.1f ms\n", kind, updateGap);
    page.reject();
    lan.wake(answering);
}

// A setup page closed while it reads the silent device, then destroyed as
// its opener does once the modal run has ended; its work goes to the host,
// as in the program.
template <class Page>
void setupPageCloseCase(ui::TaskHost& host, const char* kind, int comboId) {
    auto page = std::make_unique<Page>(nullptr, &host);
    page->setDeviceIndex(1);
    page->show();
    choose(*page, comboId, QString::fromLatin1(kind) + " Silent");
    const double gap = longestEventLoopGapMs([&] {
        page->reject();
        page.reset();
    });
    std::printf("%s setup page, closed while reading a silent device: longest gap %.1f ms\n", kind, gap);
}

void setupIpCases() {
    setup::setRebootWaitStepMs(500);
    SetupIpDialog dialog;
    dialog.setDeviceKind(DeviceKindTx);
    dialog.show();
    waitWithEvents([&] { return !dialog.working(); }, kWaitLimitMs);
    const double selectGap = longestEventLoopGapMs([&] {
        choose(dialog, res::IDC_SETUP_IP_DEVICE_LIST, QStringLiteral("Tx Silent"));
        waitWithEvents([&] { return !dialog.working(); }, kWaitLimitMs);
    });
    std::printf("Setup Ip, select a silent device: longest gap %.1f ms\n", selectGap);
    // Back to the answering device, then an Update that changes its DHCP
    // setting.
    choose(dialog, res::IDC_SETUP_IP_DEVICE_LIST, QStringLiteral("Tx Answers"));
    waitWithEvents([&] { return !dialog.working(); }, kWaitLimitMs);
    ui::ModalScript script;
    script.thenAccept();
    const double updateGap = longestEventLoopGapMs([&] {
        ctl<QCheckBox>(dialog, res::IDC_SETUP_IP_DHCP).click();
        ctl<QPushButton>(dialog, res::IDC_SETUP_IP_UPDATE).click();
        waitWithEvents([&] { return !dialog.working() && script.remaining() == 0; }, kWaitLimitMs);
    });
    std::printf("Setup Ip, Update of the DHCP setting: longest gap %.1f ms\n", updateGap);
    dialog.reject();
}

// The scan page's Update with four changed values, two for each silent
// device: every value waits out its reply window.
void scanPageCase() {
    QTemporaryDir modes;
    ScanPage page(modes.filePath(QStringLiteral("XMLTEST.XML")).toStdString());
    page.show();
    page.fillListsFromDevices();
    for (int id : {res::IDC_SCAN_TX_LIST, res::IDC_SCAN_RX_LIST}) {
        auto& list = ctl<QTableWidget>(page, id);
        for (int row = 0; row < list.rowCount(); ++row) {
            if (!ui::reportText(list, row, devicelist::kNameColumn).endsWith(QStringLiteral("Silent"))) continue;
            ui::setReportText(list, row, devicelist::kNameColumn, QStringLiteral("Renamed"));
            ui::setReportText(list, row, devicelist::kGroupIdColumn, QStringLiteral("42"));
        }
    }
    ui::ModalScript script;
    script.thenAccept();  // "Not sent: ..."
    const double gap = longestEventLoopGapMs([&] {
        ctl<QPushButton>(page, res::IDC_SCAN_UPDATE).click();
        waitWithEvents([&] { return !page.updateRunning() && script.remaining() == 0; }, kWaitLimitMs);
    });
    std::printf("Scan page, Update of four values to silent devices: longest gap %.1f ms\n", gap);
}

// The scan page closed (destroyed with the sheet) one second into a
// three-second scan: discovery cannot be interrupted and runs on.
void scanPageCloseCase(ui::TaskHost& host) {
    QTemporaryDir modes;
    scanpage::ScanPageWiring wiring;
    wiring.host = &host;
    auto page = std::make_unique<ScanPage>(wiring, modes.filePath(QStringLiteral("XMLTEST.XML")).toStdString());
    page->show();
    ctl<QLineEdit>(*page, res::IDC_SCAN_TIME).setText(QStringLiteral("3"));
    ctl<QPushButton>(*page, res::IDC_SCAN_START).click();
    waitWithEvents([] { return false; }, 1000);
    const double gap = longestEventLoopGapMs([&] { page.reset(); });
    std::printf("Scan page, closed during a scan: longest gap %.1f ms\n", gap);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    setDiagnosticsOff();
    SilentLan lan;
    std::string error;
    if (!lan.start(error)) {
        std::fprintf(stderr, "window_freeze_probe: %s\n", error.c_str());
        return 1;
    }
    std::printf("Longest GUI event-loop gap (goal: under 100 ms)\n");
    scanPageCase();
    setupPageCases<TxSetupPage>(lan, "Tx", 0, res::IDC_TX_DEVICE_LIST, res::IDC_TX_UPDATE, res::IDC_TX_GROUP_ID);
    setupPageCases<RxSetupPage>(lan, "Rx", 2, res::IDC_RX_DEVICE_LIST, res::IDC_RX_UPDATE, res::IDC_RX_GROUP_ID);
    // What the closed pages leave behind, joined before the device link
    // stops, as the program does.
    ui::TaskHost host;
    setupPageCloseCase<TxSetupPage>(host, "Tx", res::IDC_TX_DEVICE_LIST);
    setupPageCloseCase<RxSetupPage>(host, "Rx", res::IDC_RX_DEVICE_LIST);
    setupIpCases();
    // Last: the scan empties the device table the other cases work on.
    scanPageCloseCase(host);
    host.joinAll();
    return 0;
}
