// e2e_window_pc: the whole window on a virtual LAN. It runs on the PC host
// of a LAN that e2e_lan_test built (through `ip netns exec`, so the adapter
// listing sees this host's interfaces), with no override: production ports,
// the limited broadcast and the real adapter choice. The simulated devices
// live on the device host named by KWEAVE_E2E_DEVICE_HOST, served by a
// thread of this process that joined that host, so the test reads their
// state directly.
//
// The PC's address, 198.18.0.116, holds the byte 0x74 that starts a reply
// frame: the PC hears its own broadcast commands, and a by-MAC exchange only
// succeeds when those are not taken for the device's reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device_row.h"
#include "device_text.h"
#include "devicelink.h"
#include "dialog_builder.h"
#include "drop_down_choice.h"
#include "event_wait.h"
#include "setup_ip_dialog.h"
#include "ipv4_field.h"
#include "lan_host.h"
#include "loopback.h"
#include "modal.h"
#include "mode_file_path.h"
#include "mode_rows.h"
#include "main_sheet.h"
#include "report_list.h"
#include "resource_ids.h"
#include "control_center_app.h"
#include "scan_page.h"
#include "mode_page.h"
#include "virtual_lan.h"
#include "mode_file_xml.h"

using kweave::app::ControlCenterApp;
using kweave::app::MainSheet;
using kweave::modes::ModePage;
using kweave::scanpage::ScanPage;
using kweave::setup::SetupIpDialog;

namespace {

namespace e2e = kweave::e2e;
namespace res = kweave::res;
namespace sim = kweave::sim;
namespace ui = kweave::ui;
using kweave::test::chooseInDropDown;
using kweave::test::waitUntil;
using Ip = std::array<uint8_t, 4>;

enum Column { DeviceIdColumn = 0, NameColumn = 1, GroupColumn = 2, MacColumn = 3 };

constexpr Ip kPcIp{198, 18, 0, 116};
constexpr Ip kMovedIp{198, 19, 0, 22};  // another subnet than the PC's
constexpr int kSetGroupId = 80, kSetIp = 92, kReboot = 100;

sim::SimDevice device(uint8_t kind, const char* name, uint8_t lastOctet, uint16_t group, uint16_t deviceId) {
    sim::SimDevice d;
    d.kind = kind;
    d.name = name;
    d.ip = {198, 18, 0, lastOctet};
    d.gateway = {198, 18, 0, 1};
    d.mac = {0x02, 0x4B, 0x57, 0x00, kind, lastOctet};
    d.groupId = group;
    d.deviceId = deviceId;
    return d;
}

// Three transmitters, four receivers; "Stage Tx" is the one with group 3.
enum Device { LobbyTx, StageTx, HallTx, BarRx, FoyerRx, OfficeRx, GalleryRx, kDeviceCount };
std::vector<sim::SimDevice> lanDevices() {
    return {device(DeviceKindTx, "Lobby Tx", 10, 1, 1),  device(DeviceKindTx, "Stage Tx", 11, 3, 2),
            device(DeviceKindTx, "Hall Tx", 12, 7, 3),   device(DeviceKindRx, "Bar Rx", 20, 1, 1),
            device(DeviceKindRx, "Foyer Rx", 21, 1, 2),  device(DeviceKindRx, "Office Rx", 22, 7, 3),
            device(DeviceKindRx, "Gallery Rx", 23, 1, 4)};
}

std::string cidr(const Ip& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]) + "/24";
}

// What makes the address matter: here, as on a real LAN, the PC receives
// its own broadcasts. Checked on a port of its own, before the tool runs.
bool hearsItsOwnBroadcast() {
    const int receiver = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    const int on = 1;
    bool heard = bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                 setsockopt(sender, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const char command[] = "IPTV_CMD";
    heard = heard && sendto(sender, command, sizeof command, 0, reinterpret_cast<sockaddr*>(&address),
                            sizeof address) == static_cast<ssize_t>(sizeof command);
    pollfd ready{receiver, POLLIN, 0};
    char echo[sizeof command] = {};
    heard = heard && poll(&ready, 1, 5000) == 1 && recv(receiver, echo, sizeof echo, 0) == sizeof echo &&
            std::memcmp(echo, command, sizeof command) == 0;
    close(receiver);
    close(sender);
    return heard;
}

QStringList column(const QTableWidget& list, int col) {
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row) texts << ui::reportText(list, row, col);
    return texts;
}

// The operator's view of the window: the two pages of the running sheet.
class Operator {
public:
    Operator(MainSheet& sheet, sim::Simulator& devices)
        : sheet_(sheet),
          scanPage_(*sheet.findChild<ScanPage*>()),
          modePage_(*sheet.findChild<ModePage*>()),
          sim_(devices) {}

    QString macOf(Device d) const { return kweave::devicelist::macText(sim_.device(d).mac.data()); }
    QTableWidget& scanList(Device d) { return listOn(scanPage_, d, res::IDC_SCAN_TX_LIST, res::IDC_SCAN_RX_LIST); }
    QTableWidget& modeList(Device d) { return listOn(modePage_, d, res::IDC_MODE_TX_LIST, res::IDC_MODE_RX_LIST); }
    int rowOf(QTableWidget& list, Device d) const {
        return static_cast<int>(column(list, MacColumn).indexOf(macOf(d)));
    }
    QPushButton& scanButton(int id) { return *ui::control<QPushButton>(&scanPage_, id); }
    QString scanTitle(int id) { return ui::control<QGroupBox>(&scanPage_, id)->title(); }

    void showPage(int index) {
        sheet_.tabs().setCurrentIndex(index);
        QApplication::processEvents();
    }

    // Presses Start Scan with the scan time as it stands and waits until the
    // scan is over: the buttons are back and the progress bar is at 0 again.
    void scan() {
        auto* progress = ui::control<QProgressBar>(&scanPage_, res::IDC_SCAN_PROGRESS);
        bool moved = false;
        const auto connection = QObject::connect(progress, &QProgressBar::valueChanged,
                                                 [&](int value) { moved |= value > 0; });
        scanButton(res::IDC_SCAN_START).click();
        EXPECT_FALSE(scanButton(res::IDC_SCAN_UPDATE).isEnabled()) << "Update waits for the scan";
        EXPECT_TRUE(waitUntil(
            [&] { return scanButton(res::IDC_SCAN_START).isEnabled() && moved && progress->value() == 0; }, 60000));
        QObject::disconnect(connection);
    }

    // Clicks the device's group cell on a page and picks the value in the
    // drop-down that opens there.
    void chooseScanGroup(Device d, const QString& value) {
        chooseGroup(scanPage_, scanList(d), d, isTx(d) ? res::IDC_SCAN_TX_CELL_COMBO : res::IDC_SCAN_RX_CELL_COMBO,
                    value);
    }
    void chooseModeGroup(Device d, const QString& value) {
        chooseGroup(modePage_, modeList(d), d, isTx(d) ? res::IDC_MODE_TX_CELL_COMBO : res::IDC_MODE_RX_CELL_COMBO,
                    value);
    }

    // Opens the scan page's Select Mode drop-down and picks the mode.
    void selectMode(const QString& name) {
        auto* combo = ui::control<ui::DropDownCombo>(&scanPage_, res::IDC_SCAN_MODE_COMBO);
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->showPopup();
        combo->setCurrentIndex(index);
        combo->hidePopup();
        QApplication::processEvents();
    }

    ScanPage& scanPage() { return scanPage_; }

    // Presses Update and waits until its values have all been tried.
    void update() {
        scanButton(res::IDC_SCAN_UPDATE).click();
        EXPECT_TRUE(waitUntil([&] { return !scanPage_.updateRunning(); }, 60000));
    }
    ModePage& modePage() { return modePage_; }

private:
    void chooseGroup(QWidget& page, QTableWidget& list, Device d, int comboId, const QString& value) {
        const int row = rowOf(list, d);
        ASSERT_GE(row, 0);
        const QPoint centre = list.visualRect(list.model()->index(row, GroupColumn)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        auto* combo = ui::control<ui::DropDownCombo>(&page, comboId);
        ASSERT_NE(combo, nullptr) << "no drop-down over the cell";
        chooseInDropDown(*combo, value);
        EXPECT_EQ(ui::reportText(list, row, GroupColumn), value);
    }

    bool isTx(Device d) const { return sim_.device(d).kind == DeviceKindTx; }
    QTableWidget& listOn(QWidget& page, Device d, int txId, int rxId) {
        return *ui::control<QTableWidget>(&page, isTx(d) ? txId : rxId);
    }

    MainSheet& sheet_;
    ScanPage& scanPage_;
    ModePage& modePage_;
    sim::Simulator& sim_;
};

DeviceEntry databaseEntry(const sim::SimDevice& d) {
    for (const DeviceEntry& entry : kweave::test::copyDeviceTable(d.kind))
        if (std::equal(d.mac.begin(), d.mac.end(), entry.mac)) return entry;
    ADD_FAILURE() << "no database entry for " << d.name;
    return DeviceEntry{};
}

std::vector<int> codesReceived(const sim::Simulator& devices) {
    std::vector<int> codes;
    for (const sim::RecordedRequest& request : devices.requests()) codes.push_back(request.code);
    return codes;
}

class WindowOnTheLan : public ::testing::Test {
protected:
    void SetUp() override {
        const char* host = std::getenv("KWEAVE_E2E_DEVICE_HOST");
        ASSERT_NE(host, nullptr) << "run by e2e_lan_test on the PC host of a virtual LAN";
        for (const char* name : {"KWEAVE_LOCAL_IP", "KWEAVE_PC_PORTS", "KWEAVE_DEVICE_PORTS", "KWEAVE_BROADCAST"})
            ASSERT_EQ(std::getenv(name), nullptr) << name << " would move the tool off the production ports";
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());

        std::vector<std::string> addresses{cidr(kMovedIp)};
        for (const sim::SimDevice& d : lanDevices()) addresses.push_back(cidr(d.ip));
        ASSERT_NO_THROW(e2e::addHostAddresses(host, addresses));
        ASSERT_NO_THROW(sim_ = e2e::startSimulatorOnHost(host, lanDevices()));
        ASSERT_TRUE(hearsItsOwnBroadcast());
    }

    QTemporaryDir dataHome_;
    std::unique_ptr<sim::Simulator> sim_;
    kweave::test::DiagnosticCapture diagnostics_;
};

TEST_F(WindowOnTheLan, RoutingChangeSavedModeAndNewSubnetThroughTheRealWindow) {
    sim::Simulator& devices = *sim_;
    ui::ModalScript script;
    script.then([&](QDialog& window) {
        auto& sheet = dynamic_cast<MainSheet&>(window);
        Operator op(sheet, devices);

        // A scan with the scan time as the window opens lists every device.
        EXPECT_EQ(ui::control<QLineEdit>(&op.scanPage(), res::IDC_SCAN_TIME)->text(), "3");
        op.scan();
        for (int d = 0; d < kDeviceCount; ++d)
            EXPECT_GE(op.rowOf(op.scanList(Device(d)), Device(d)), 0) << devices.device(d).name << " not listed";
        EXPECT_EQ(op.scanList(LobbyTx).rowCount(), 3);
        EXPECT_EQ(op.scanList(BarRx).rowCount(), 4);
        EXPECT_EQ(op.scanTitle(res::IDC_SCAN_TX_GROUP), "Tx Device: 3");
        EXPECT_EQ(op.scanTitle(res::IDC_SCAN_RX_GROUP), "Rx Device: 4");

        // The routing change: Bar Rx follows the transmitter of group 3.
        devices.clearRequests();
        op.chooseScanGroup(BarRx, "3");
        op.update();
        EXPECT_EQ(codesReceived(devices), std::vector<int>{kSetGroupId});
        EXPECT_EQ(devices.device(BarRx).groupId, 3);
        EXPECT_EQ(databaseEntry(devices.device(BarRx)).groupId, 3);
        // Asked by IP, the receiver names the transmitter it now shows.
        uint8_t shown[4] = {};
        EXPECT_EQ(IptvRxGetTxIpAddress(devices.device(BarRx).ip.data(), shown), 0);
        EXPECT_EQ(Ip(std::to_array(shown)), devices.device(StageTx).ip);

        // A mode composed on the mode page and saved there changes nothing
        // on the LAN until it is selected on the scan page and sent.
        op.showPage(1);
        op.chooseModeGroup(FoyerRx, "7");
        op.chooseModeGroup(GalleryRx, "3");
        script.then([](QDialog& dialog) {
            ui::control<QLineEdit>(&dialog, res::IDC_SAVE_MODE_NAME)->setText("Evening show");
            ui::control<QPushButton>(&dialog, res::IDOK)->click();
            return res::IDCANCEL;
        });
        devices.clearRequests();
        ui::control<QPushButton>(&op.modePage(), res::IDC_MODE_SAVE)->click();
        std::vector<std::string> saved;
        kweave::fleet::ModeFileXml(kweave::fleet::modeFilePath()).readXmlModeList(saved);
        EXPECT_EQ(saved, std::vector<std::string>{"Evening show"});
        EXPECT_EQ(devices.device(FoyerRx).groupId, 1);

        op.showPage(0);
        op.selectMode("Evening show");
        EXPECT_EQ(ui::reportText(op.scanList(GalleryRx), op.rowOf(op.scanList(GalleryRx), GalleryRx), GroupColumn),
                  "3");
        op.update();
        EXPECT_EQ(codesReceived(devices), (std::vector<int>{kSetGroupId, kSetGroupId}));
        EXPECT_EQ(devices.device(FoyerRx).groupId, 7);
        EXPECT_EQ(devices.device(GalleryRx).groupId, 3);
        EXPECT_EQ(devices.device(BarRx).groupId, 3);

        // Setup Ip moves Office Rx to another subnet; the device is reached
        // by MAC, so the move works although the PC is not in that subnet.
        QString closingMessage;
        script.then([&](QDialog& dialog) {
            // The dialog reads its first device on a worker as it opens,
            // and the chosen one after it.
            auto& setupIp = dynamic_cast<SetupIpDialog&>(dialog);
            EXPECT_TRUE(waitUntil([&] { return !setupIp.working(); }, 60000));
            auto* choice = ui::control<ui::DropDownCombo>(&dialog, res::IDC_SETUP_IP_DEVICE_LIST);
            const int index = choice->findText("Office Rx");
            EXPECT_GE(index, 0);
            choice->setCurrentIndex(index);
            emit choice->activated(index);
            EXPECT_TRUE(waitUntil([&] { return !setupIp.working(); }, 60000));
            EXPECT_EQ(ui::control<ui::Ipv4Field>(&dialog, res::IDC_SETUP_IP_ADDRESS)->address(),
                      devices.device(OfficeRx).ip);
            ui::control<ui::Ipv4Field>(&dialog, res::IDC_SETUP_IP_ADDRESS)->setAddress(kMovedIp);
            ui::control<ui::Ipv4Field>(&dialog, res::IDC_SETUP_IP_GATEWAY)->setAddress({198, 19, 0, 1});
            // The new address restarts the device: the dialog asks first.
            script.then([&](QDialog& question) {
                EXPECT_NE(ui::control<QLabel>(&question, res::IDC_OKCANCLE_MESSAGE), nullptr);
                return res::IDOK;
            });
            script.then([&](QDialog& message) {
                closingMessage = ui::control<QLabel>(&message, res::IDC_OK_MESSAGE)->text();
                return res::IDOK;
            });
            ui::control<QPushButton>(&dialog, res::IDC_SETUP_IP_UPDATE)->click();
            EXPECT_TRUE(waitUntil([&] { return !closingMessage.isEmpty(); }, 60000));
            return res::IDCANCEL;
        });
        devices.clearRequests();
        op.scanButton(res::IDC_SCAN_RX_SETUP).click();
        EXPECT_EQ(closingMessage, "Update Success!");
        const std::vector<int> setup = codesReceived(devices);
        EXPECT_NE(std::find(setup.begin(), setup.end(), kSetIp), setup.end());
        EXPECT_NE(std::find(setup.begin(), setup.end(), kReboot), setup.end());
        EXPECT_EQ(devices.device(OfficeRx).ip, kMovedIp);
        EXPECT_EQ(devices.device(OfficeRx).gateway, (Ip{198, 19, 0, 1}));

        // A second scan still finds it, by its MAC, at its new address.
        ui::control<QLineEdit>(&op.scanPage(), res::IDC_SCAN_TIME)->setText("1");
        op.scan();
        EXPECT_GE(op.rowOf(op.scanList(OfficeRx), OfficeRx), 0);
        EXPECT_EQ(op.scanList(BarRx).rowCount(), 4);
        EXPECT_EQ(Ip(std::to_array(databaseEntry(devices.device(OfficeRx)).ipAddress)), kMovedIp);

        sheet.close();
        return res::IDCANCEL;
    });
    ControlCenterApp app;
    app.run();
    EXPECT_EQ(script.unanswered(), 0) << "a dialog nobody expected: " << script.titles().join(", ").toStdString();

    // The start-up chose this host's Ethernet interface and announced it in
    // every command the devices received.
    EXPECT_TRUE(diagnostics_.contains("网卡类型：ETHERNET \nIP 地址：198.18.0.116 \n")) << diagnostics_.text();
    EXPECT_TRUE(diagnostics_.contains("pTargetIp IP:198.18.0.116 \n"));
    for (const sim::RecordedRequest& request : devices.requests()) {
        EXPECT_EQ(request.replyAddress, kPcIp) << "code " << request.code;
        EXPECT_EQ(request.replyPort, request.overTcp ? 9001 : 9002) << "code " << request.code;
    }
}

}  // namespace
