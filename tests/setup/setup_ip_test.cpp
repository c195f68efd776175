// The Setup Ip dialog against the simulator on loopback: the dialog shown
// offscreen, the device table filled by a real scan, the closing message
// answered through the modal seam.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialog_builder.h"
#include "event_wait.h"
#include "drop_down_combo.h"
#include "ipv4_field.h"
#include "iptv_setup_ip.h"
#include "loopback.h"
#include "modal.h"
#include "reading_order.h"
#include "resource_ids.h"
#include "setup_ip_update.h"

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;
using kweave::sim::Fault;
using kweave::sim::FaultKind;
using kweave::sim::SimDevice;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Octets = ui::Ipv4Field::Octets;

constexpr int kSetIp = 92, kGetIp = 94, kGetDhcp = 96, kSetDhcp = 98, kReboot = 100;

struct Message {
    QString caption;
    QString text;
};

// Codes of the by-MAC IP setup requests the simulator received, in order.
std::vector<int> setupCodes(const kweave::sim::Simulator& sim) {
    std::vector<int> codes;
    for (const auto& request : sim.requests())
        if (request.code >= 92 && request.code <= 101)
            codes.push_back(request.code);
    return codes;
}

class SetupIpTest : public ::testing::Test {
protected:
    void start(std::vector<SimDevice> devices) {
        lan_ = std::make_unique<LoopbackLan>(std::move(devices));
        IptvScanDevices(2, 0);
    }

    void SetUp() override { kweave::setup::setRebootWaitStepMs(0); }

    void TearDown() override {
        dialog_.reset();
        lan_.reset();
        kweave::setup::setRebootWaitStepMs(500);
    }

    IPTV_SETUP_IP& open(int kind) {
        dialog_ = std::make_unique<IPTV_SETUP_IP>();
        dialog_->setDeviceKind(kind);
        dialog_->show();
        QApplication::processEvents();
        waitForWork();
        return *dialog_;
    }

    // Presses Update and returns the closing message.
    Message update() {
        Message message;
        ui::ModalScript script;
        script.then([&](QDialog& shown) {
            message.caption = shown.windowTitle();
            message.text = ui::control<QLabel>(&shown, res::IDC_OK_MESSAGE)->text();
            return res::IDOK;
        });
        button().click();
        waitForWork();
        EXPECT_EQ(script.unanswered(), 0);
        EXPECT_TRUE(button().isEnabled()) << "Update is enabled again after the message";
        return message;
    }

    void choose(int index) {
        combo().setCurrentIndex(index);
        emit combo().activated(index);
        waitForWork();
    }

    void waitForWork() { EXPECT_TRUE(kweave::test::waitUntil([this] { return !dialog_->working(); })); }

    ui::DropDownCombo& combo() { return *ui::control<ui::DropDownCombo>(dialog_.get(), res::IDC_SETUP_IP_DEVICE_LIST); }
    QPushButton& button() { return *ui::control<QPushButton>(dialog_.get(), res::IDC_SETUP_IP_UPDATE); }
    QCheckBox& dhcp() { return *ui::control<QCheckBox>(dialog_.get(), res::IDC_SETUP_IP_DHCP); }
    ui::Ipv4Field& field(int id) { return *ui::control<ui::Ipv4Field>(dialog_.get(), id); }
    ui::Ipv4Field& address() { return field(res::IDC_SETUP_IP_ADDRESS); }
    ui::Ipv4Field& netmask() { return field(res::IDC_SETUP_IP_NETMASK); }
    ui::Ipv4Field& gateway() { return field(res::IDC_SETUP_IP_GATEWAY); }

    kweave::sim::Simulator& sim() { return lan_->sim(); }

    std::unique_ptr<LoopbackLan> lan_;
    std::unique_ptr<IPTV_SETUP_IP> dialog_;
};

SimDevice withConfig(SimDevice device, Octets ip, Octets netmask, Octets gateway, bool dhcpOn) {
    device.ip = ip;
    device.netmask = netmask;
    device.gateway = gateway;
    device.dhcp = dhcpOn;
    return device;
}

TEST_F(SetupIpTest, NoDeviceOfTheKindLeavesTheComboEmptyAndUpdateDisabled) {
    struct Case {
        uint8_t present;
        int opened;
    };
    for (const Case c : {Case{DeviceKindTx, DeviceKindRx}, Case{DeviceKindRx, DeviceKindTx}}) {
        start({testDevice(c.present, "Only", 2)});
        open(c.opened);
        EXPECT_EQ(combo().count(), 0) << "kind " << c.opened;
        EXPECT_FALSE(button().isEnabled()) << "kind " << c.opened;
        EXPECT_TRUE(setupCodes(sim()).empty()) << "nothing is read without a device";
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, OpeningListsTheKindAndShowsTheFirstDevicesConfiguration) {
    for (const bool dhcpOn : {false, true}) {
        start({testDevice(DeviceKindRx, "Rx Only", 9),
               withConfig(testDevice(DeviceKindTx, "Tx B", 3), {127, 0, 0, 3}, {255, 255, 0, 0}, {127, 0, 0, 254}, dhcpOn),
               testDevice(DeviceKindTx, "Tx Ä", 4)});
        open(DeviceKindTx);
        ASSERT_EQ(combo().count(), 2);
        EXPECT_EQ(combo().itemText(0), QStringLiteral("Tx B"));
        EXPECT_EQ(combo().itemText(1), QStringLiteral("Tx Ä"));
        EXPECT_EQ(combo().currentIndex(), 0);
        EXPECT_TRUE(button().isEnabled());
        EXPECT_EQ(address().address(), (Octets{127, 0, 0, 3}));
        EXPECT_EQ(netmask().address(), (Octets{255, 255, 0, 0}));
        EXPECT_EQ(gateway().address(), (Octets{127, 0, 0, 254}));
        EXPECT_EQ(dhcp().isChecked(), dhcpOn);
        // With DHCP on, the fields are locked but still show what was read.
        for (int id : {res::IDC_SETUP_IP_ADDRESS, res::IDC_SETUP_IP_NETMASK, res::IDC_SETUP_IP_GATEWAY})
            EXPECT_EQ(field(id).isEnabled(), !dhcpOn) << "dhcp " << dhcpOn << " field " << id;
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, TheDhcpBoxLocksTheAddressFieldsWithoutSending) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    sim().clearRequests();
    dhcp().click();
    EXPECT_FALSE(address().isEnabled());
    EXPECT_FALSE(gateway().isEnabled());
    dhcp().click();
    EXPECT_TRUE(address().isEnabled());
    EXPECT_TRUE(netmask().isEnabled());
    EXPECT_TRUE(setupCodes(sim()).empty());
}

TEST_F(SetupIpTest, ADhcpChangeAloneSetsTheModeAndDoesNotReboot) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    sim().clearRequests();
    dhcp().click();
    const Message message = update();
    EXPECT_EQ(setupCodes(sim()), std::vector<int>{kSetDhcp});
    EXPECT_TRUE(sim().device(0).dhcp);
    EXPECT_EQ(message.caption, QStringLiteral("warning"));
    EXPECT_EQ(message.text, QStringLiteral("Update Success!"));
    // The mode shown is still the one read at opening, so it is sent again.
    sim().clearRequests();
    update();
    EXPECT_EQ(setupCodes(sim()), std::vector<int>{kSetDhcp});
}

TEST_F(SetupIpTest, AnAddressChangeSetsTheAddressThenReboots) {
    start({testDevice(DeviceKindTx, "Tx", 2)});
    open(DeviceKindTx);
    sim().clearRequests();
    address().setAddress({127, 0, 0, 42});
    netmask().setAddress({255, 255, 255, 0});
    gateway().setAddress({127, 0, 0, 1});
    const Message message = update();
    EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kSetIp, kReboot}));
    const SimDevice device = sim().device(0);
    EXPECT_EQ(device.ip, (kweave::sim::Ipv4{127, 0, 0, 42}));
    EXPECT_EQ(device.netmask, (kweave::sim::Ipv4{255, 255, 255, 0}));
    EXPECT_EQ(device.gateway, (kweave::sim::Ipv4{127, 0, 0, 1}));
    EXPECT_FALSE(device.dhcp);
    EXPECT_EQ(message.text, QStringLiteral("Update Success!"));
    // Every request went by MAC to this device.
    for (const auto& request : sim().requests()) {
        ASSERT_GE(request.payload.size(), 6u);
        EXPECT_TRUE(std::equal(device.mac.begin(), device.mac.end(), request.payload.begin()));
        EXPECT_FALSE(request.overTcp);
    }
    // What was read at opening still counts as the device's address.
    sim().clearRequests();
    update();
    EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kSetIp, kReboot}));
}

TEST_F(SetupIpTest, NothingChangedSendsNothingAndSucceeds) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    sim().clearRequests();
    EXPECT_EQ(update().text, QStringLiteral("Update Success!"));
    EXPECT_TRUE(setupCodes(sim()).empty());
}

TEST_F(SetupIpTest, SelectingTheShownDeviceReadsNothingAndAnotherLoadsIt) {
    start({testDevice(DeviceKindRx, "Rx A", 2),
           withConfig(testDevice(DeviceKindRx, "Rx B", 3), {127, 0, 0, 3}, {255, 0, 0, 0}, {127, 0, 0, 9}, true)});
    open(DeviceKindRx);
    sim().clearRequests();
    choose(0);
    EXPECT_TRUE(setupCodes(sim()).empty());
    choose(1);
    EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kGetIp, kGetDhcp}));
    EXPECT_EQ(gateway().address(), (Octets{127, 0, 0, 9}));
    EXPECT_TRUE(dhcp().isChecked());
    EXPECT_FALSE(address().isEnabled());
    // Update now addresses the second device.
    sim().clearRequests();
    dhcp().click();
    update();
    EXPECT_FALSE(sim().device(1).dhcp);
    EXPECT_FALSE(sim().device(0).dhcp);
    const auto requests = sim().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].payload[5], 3);
}

TEST_F(SetupIpTest, AFailedCommandIsNamedInsteadOfSuccess) {
    struct Case {
        int faultyCode;
        bool changeAddress;
        bool changeDhcp;
        std::vector<int> sent;
        const char* named;
    };
    const std::vector<Case> cases = {
        {kSetIp, true, false, {kSetIp}, "IP address"},  // no reboot after a failed address change
        {kSetDhcp, false, true, {kSetDhcp}, "DHCP"},
        {kReboot, true, false, {kSetIp, kReboot}, "restart"},
        {kSetIp, true, true, {kSetIp, kSetDhcp}, "IP address"},  // the DHCP change still goes
    };
    for (const Case& c : cases) {
        start({testDevice(DeviceKindRx, "Rx", 2)});
        open(DeviceKindRx);
        sim().clearRequests();
        Fault silent;
        silent.kind = FaultKind::Silent;
        sim().setCommandFault(0, c.faultyCode, silent);
        if (c.changeAddress)
            address().setAddress({127, 0, 0, 77});
        if (c.changeDhcp)
            dhcp().click();
        const Message message = update();
        EXPECT_EQ(setupCodes(sim()), c.sent) << c.named;
        EXPECT_EQ(message.caption, QStringLiteral("warning"));
        EXPECT_NE(message.text, QStringLiteral("Update Success!")) << c.named;
        EXPECT_TRUE(message.text.contains(QLatin1String(c.named))) << message.text.toStdString();
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, TabVisitsTheControlsFromTopToBottom) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    const QStringList chain = kweave::test::tabChain(*dialog_, combo());
    const QStringList expected{ui::controlName(res::IDC_SETUP_IP_DEVICE_LIST), ui::controlName(res::IDC_SETUP_IP_ADDRESS),
                               ui::controlName(res::IDC_SETUP_IP_NETMASK), ui::controlName(res::IDC_SETUP_IP_GATEWAY),
                               ui::controlName(res::IDC_SETUP_IP_DHCP), ui::controlName(res::IDC_SETUP_IP_UPDATE)};
    EXPECT_EQ(chain.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(chain.join(u' ').toStdString(), kweave::test::readingOrder(*dialog_, chain).join(u' ').toStdString());
}

TEST_F(SetupIpTest, EnterKeepsTheDialogOpen) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    combo().setFocus();
    sim().clearRequests();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(setupCodes(sim()).empty());
}

}  // namespace
