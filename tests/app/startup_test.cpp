// The start-up: which device link calls it makes, in which order, with which
// address, and that closing the window stops the device link once. The
// device link is replaced by a recorder, so no socket is opened.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "qstring_print.h"
#include "loopback.h"
#include "modal.h"
#include "dialog_builder.h"
#include "main_sheet.h"
#include "transport_config.h"
#include "resource_ids.h"
#include "control_center_app.h"

using kweave::app::ControlCenterApp;

namespace {

namespace ui = kweave::ui;
using kweave::app::Adapter;
using kweave::app::AdapterList;
using Ip = std::array<uint8_t, 4>;

std::string dotted(const uint8_t ip[4]) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

// Records each call as one line.
struct Recorder {
    std::vector<std::string> calls;

    kweave::app::DeviceLinkCalls calls_() {
        return {
            [this](const uint8_t ip[4]) { return calls.push_back("netInitWithIp " + dotted(ip)), 0; },
            [this] { return calls.push_back("netInit"), 0; },
            [this](int ms) { calls.push_back("initReplyParsers " + std::to_string(ms)); },
            [this] { calls.push_back("initDeviceInfoDb"); },
            [this](uint8_t out[4]) {
                calls.push_back("getLocalIp");
                out[0] = 127, out[1] = 0, out[2] = 0, out[3] = 1;
            },
            [this] { calls.push_back("netDeinit"); },
            [] { return std::vector<std::string>{}; },
        };
    }
};

Adapter ethernet(std::vector<std::string> addresses) {
    return Adapter{"eth0", kweave::app::AdapterEthernet, std::move(addresses)};
}

// adapters is what the adapter listing returns, and nullopt stands for a failed listing.
// transportStart is the first device link call the start must make.
struct StartCase {
    const char* what;
    std::optional<AdapterList> adapters;
    std::optional<Ip> overrideIp;
    const char* transportStart;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

class StartUp : public testing::TestWithParam<StartCase> {
protected:
    kweave::test::DiagnosticCapture diagnostics;  // keeps the adapter walk quiet
    ui::ModalScript script;
    Recorder recorder;

    ControlCenterApp makeApp(const StartCase& c) {
        ControlCenterApp::Environment environment;
        environment.link = recorder.calls_();
        // The list is copied into the lambda, so it stays valid after the case is gone.
        environment.adapters = [adapters = c.adapters] { return adapters; };
        environment.overrideIp = c.overrideIp;
        return ControlCenterApp(environment);
    }
};

// While the window is open, exactly the four start calls have been made. Closing adds one
// netDeinit, and afterwards mainWindow() is null.
TEST_P(StartUp, StartsTheDeviceLinkInOrderAndStopsItOnceWhenClosed) {
    ControlCenterApp app = makeApp(GetParam());
    std::vector<std::string> callsWhileShown;
    QString title;
    QStringList tabs;
    script.then([&](QDialog& sheet) {
        callsWhileShown = recorder.calls;
        title = sheet.windowTitle();
        auto* mainWindow = app.mainWindow();
        if (mainWindow != nullptr)
            for (int i = 0; i < mainWindow->tabs().count(); ++i) tabs << mainWindow->tabs().tabText(i);
        sheet.close();
        return -1;
    });
    app.run();

    const std::vector<std::string> started{GetParam().transportStart, "initReplyParsers 2000", "initDeviceInfoDb",
                                           "getLocalIp"};
    EXPECT_EQ(callsWhileShown, started);
    std::vector<std::string> all = started;
    all.push_back("netDeinit");
    EXPECT_EQ(recorder.calls, all);
    EXPECT_EQ(title, "Savrex K-Weave Control center");
    EXPECT_EQ(tabs, QStringList({"Device Scan Page", "Pre edit mode"}));
    EXPECT_EQ(app.mainWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, StartUp,
    testing::Values(StartCase{"EthernetAddress",
                              AdapterList{Adapter{"wlan0", kweave::app::AdapterIeee80211, {"10.1.1.9"}},
                                          ethernet({"192.168.1.20"})},
                              std::nullopt, "netInitWithIp 192.168.1.20"},
                    StartCase{"UnpluggedEthernet", AdapterList{ethernet({"0.0.0.0"}), ethernet({"192.168.2.4"})},
                              std::nullopt, "netInit"},
                    StartCase{"NoAdapter", AdapterList{}, std::nullopt, "netInit"},
                    StartCase{"ListingFailed", std::nullopt, std::nullopt, "netInit"},
                    StartCase{"OverrideWins", AdapterList{ethernet({"192.168.1.20"})}, Ip{127, 0, 0, 1},
                              "netInitWithIp 127.0.0.1"},
                    StartCase{"OverrideWithoutAdapters", AdapterList{}, Ip{127, 0, 0, 9}, "netInitWithIp 127.0.0.9"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.what); });

TEST(StartUpEnd, AnOkResultLeavesTheDeviceLinkRunning) {
    kweave::test::DiagnosticCapture diagnostics;
    ui::ModalScript script;
    // The window is answered with an OK result, so no netDeinit may follow.
    script.thenAccept();
    Recorder recorder;
    ControlCenterApp::Environment environment;
    environment.link = recorder.calls_();
    environment.adapters = [] { return std::optional<AdapterList>(AdapterList{}); };
    ControlCenterApp app(environment);
    app.run();
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "netDeinit"), 0);
    EXPECT_EQ(script.unanswered(), 0);
}

// Closes the window and leaves the result to the close.
int closeTheSheet(QDialog& sheet) {
    sheet.close();
    return -1;
}

// The real device link, announcing the loopback address.
void runOnLoopback() {
    ControlCenterApp::Environment environment;
    environment.overrideIp = Ip{127, 0, 0, 1};
    ControlCenterApp app(environment);
    app.run();
}

// A socket bound to the PC UDP port on every address makes the program's own bind fail. A warning
// must come before the window, naming that UDP port but no TCP port and saying another copy may be
// running.
TEST(StartUpWithPortsTaken, SaysWhichPortAndThatAnotherCopyMayRun) {
    // Another copy holds the UDP reply port on every address.
    const kweave::NetworkSettings settings = kweave::test::loopbackSettings();
    kweave::setTransportSettings(settings);
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(settings.pcUdpPort);
    ASSERT_EQ(bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);

    kweave::test::DiagnosticCapture diagnostics;
    QString message;
    ui::ModalScript script;
    script
        .then([&](QDialog& warning) {
            if (auto* label = warning.findChild<QLabel*>(kweave::ui::controlName(kweave::res::IDC_OK_MESSAGE)))
                message = label->text();
            return ui::IDOK;
        })
        .then(closeTheSheet);
    runOnLoopback();
    // The holder is closed only after the run, so the port stays taken for the whole start-up.
    close(holder);

    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_EQ(script.titles(), QStringList({"warning", "Savrex K-Weave Control center"}));
    EXPECT_TRUE(message.contains(QStringLiteral("UDP port %1").arg(settings.pcUdpPort))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("TCP port"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Another copy"))) << message.toStdString();
    EXPECT_TRUE(diagnostics.contains("UDP Socket Bind failed with error code")) << diagnostics.text();
}

// With nothing holding the ports, only the main window appears, with no warning before it.
TEST(StartUpWithPortsTaken, PortsThatOpenBringNoMessage) {
    kweave::setTransportSettings(kweave::test::loopbackSettings());
    kweave::test::DiagnosticCapture diagnostics;
    ui::ModalScript script;
    script.then(closeTheSheet);
    runOnLoopback();
    EXPECT_EQ(script.titles(), QStringList({"Savrex K-Weave Control center"}));
}

}  // namespace
