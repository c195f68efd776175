// The window's adapter choice reaches the socket its scans are sent from.
// The window starts on a machine whose Ethernet adapter has 127.0.0.6 and
// whose Wi-Fi has 127.0.0.8 (loopback addresses stand in for two adapters),
// the operator presses Start Scan, and the simulated devices see the
// discovery come from the Ethernet adapter's address and are listed. Left to
// the routing, it would come from 127.0.0.1.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "control_center_app.h"
#include "dialog_builder.h"
#include "event_wait.h"
#include "loopback.h"
#include "main_sheet.h"
#include "modal.h"
#include "network_settings.h"
#include "resource_ids.h"
#include "start_on_free_ports.h"
#include "transport_config.h"

namespace {

namespace ui = kweave::ui;
namespace res = kweave::res;
namespace sim = kweave::sim;
using kweave::app::Adapter;
using kweave::app::AdapterList;
using kweave::app::ControlCenterApp;

constexpr int kDiscoveryCode = 254;

struct ScanSeen {
    int txRows = -1;
    int rxRows = -1;
};

// Presses Start Scan with a one-second scan time and waits until it is over.
ScanSeen scanThroughTheWindow(QDialog& sheet) {
    ui::control<QLineEdit>(&sheet, res::IDC_SCAN_TIME)->setText("1");
    auto* start = ui::control<QPushButton>(&sheet, res::IDC_SCAN_START);
    auto* progress = ui::control<QProgressBar>(&sheet, res::IDC_SCAN_PROGRESS);
    bool moved = false;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) { moved |= value > 0; });
    start->click();
    EXPECT_TRUE(kweave::test::waitUntil([&] { return start->isEnabled() && moved && progress->value() == 0; }));
    return {ui::control<QTableWidget>(&sheet, res::IDC_SCAN_TX_LIST)->rowCount(),
            ui::control<QTableWidget>(&sheet, res::IDC_SCAN_RX_LIST)->rowCount()};
}

TEST(WindowAdapterChoice, ScansLeaveFromTheChosenAdaptersAddress) {
    QTemporaryDir dataHome;  // the mode file the scan page reads
    ASSERT_TRUE(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    kweave::test::DiagnosticCapture quiet;

    // The loopback ports and broadcast, but no announced address: that one
    // would win over the window's choice.
    kweave::NetworkSettings settings;
    std::string error;
    const std::vector<sim::SimDevice> devices = sim::makeFleet(2, 1, 11);
    const std::unique_ptr<sim::Simulator> lan = sim::startOnFreePorts(
        devices,
        [&](sim::SimOptions& options) {
            settings = kweave::test::loopbackSettings();
            settings.localIp.reset();
            options.udpListenAddress = settings.broadcast;
            options.deviceTcpPort = settings.deviceTcpPort;
            options.deviceUdpPort = settings.deviceUdpPort;
        },
        error);
    ASSERT_TRUE(lan) << error;
    kweave::setTransportSettings(settings);

    ControlCenterApp::Environment environment;
    environment.adapters = [] {
        return std::optional<AdapterList>(AdapterList{Adapter{"wlan0", kweave::app::AdapterIeee80211, {"127.0.0.8"}},
                                                      Adapter{"eth0", kweave::app::AdapterEthernet, {"127.0.0.6"}}});
    };
    ControlCenterApp app(environment);
    ui::ModalScript script;
    ScanSeen seen;
    std::string sendingFrom;
    script.then([&](QDialog& sheet) {
        const std::optional<kweave::Ipv4> source = kweave::sendingSource();
        sendingFrom = source ? kweave::formatIpv4(source->data()) : "none";
        seen = scanThroughTheWindow(sheet);
        sheet.close();
        return -1;
    });
    app.run();

    EXPECT_EQ(script.titles(), QStringList({"Savrex K-Weave Control center"})) << "a warning nobody expected";
    EXPECT_EQ(sendingFrom, "127.0.0.6");
    EXPECT_GE(lan->requestCount(kDiscoveryCode), 1);
    for (const sim::RecordedRequest& request : lan->requests()) {
        EXPECT_EQ(kweave::formatIpv4(request.sourceAddress.data()), "127.0.0.6") << "code " << request.code;
        EXPECT_EQ(kweave::formatIpv4(request.replyAddress.data()), "127.0.0.6") << "code " << request.code;
    }
    EXPECT_EQ(seen.txRows, 2);
    EXPECT_EQ(seen.rxRows, 1);
}

// The window's choice is an address no adapter has any more: the operator
// is told before the window opens, instead of scans that find nothing.
TEST(WindowAdapterChoice, AnAddressNoAdapterHasIsSaidBeforeTheWindowOpens) {
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    kweave::test::DiagnosticCapture quiet;
    kweave::NetworkSettings settings = kweave::test::loopbackSettings();
    settings.localIp.reset();
    kweave::setTransportSettings(settings);

    ControlCenterApp::Environment environment;
    environment.adapters = [] {
        return std::optional<AdapterList>(
            AdapterList{Adapter{"eth0", kweave::app::AdapterEthernet, {"198.51.100.23"}}});
    };
    ControlCenterApp app(environment);
    ui::ModalScript script;
    QString message;
    script
        .then([&](QDialog& warning) {
            for (QLabel* label : warning.findChildren<QLabel*>()) message += label->text();
            return ui::IDOK;
        })
        .then([](QDialog& sheet) {
            sheet.close();
            return -1;
        });
    app.run();

    EXPECT_EQ(script.titles(), QStringList({"warning", "Savrex K-Weave Control center"}));
    EXPECT_TRUE(message.contains(QStringLiteral("198.51.100.23"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("no device can be found"))) << message.toStdString();
}

}  // namespace
