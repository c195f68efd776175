// Changing a device's addresses by MAC: what an edit sends, the order of the
// commands, when the reboot follows, what a failure stops, and which address
// the device answers at afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ip_change.h"
#include "loopback.h"

namespace kweave::core {
namespace {

using test::LoopbackLan;
using test::testDevice;
using ::testing::ElementsAreArray;

// Request codes of the commands as the simulator records them, checked in the order they were
// sent.
constexpr int kSetIpAddress = 92;
constexpr int kGetIpAddress = 94;
constexpr int kGetDhcp = 96;
constexpr int kSetDhcp = 98;
constexpr int kReboot = 100;

// Twelve bytes: address, netmask, gateway. kNew changes the address and netmask and keeps the
// gateway, as the device checks below confirm.
constexpr IpConfig kShown{127, 0, 0, 2, 255, 0, 0, 0, 127, 0, 0, 1};
constexpr IpConfig kNew{127, 0, 0, 42, 255, 255, 255, 0, 127, 0, 0, 1};
constexpr std::array<uint8_t, 6> kMac{2, 0, 0, 0, 0, 2};

// With DHCP shown as off, a change carries dhcp only when the edit differs from that, and it
// reboots exactly when it sends addresses.
TEST(IpChangeTest, AnEditSendsWhatDiffersAndNewAddressesBringTheReboot) {
    struct Case {
        const char* name;
        IpConfig addresses;
        bool dhcp;
        bool sendsAddresses;
        std::optional<bool> sendsDhcp;
    };
    const Case cases[] = {
        {"nothing changed", kShown, false, false, std::nullopt},
        {"DHCP only", kShown, true, false, true},
        {"addresses only", kNew, false, true, std::nullopt},
        {"both", kNew, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shown state is kShown with DHCP off; only the edited values vary per case.
        const IpChange change = ipChangeFromEdit(kMac, kShown, false, c.addresses, c.dhcp);
        EXPECT_EQ(change.mac, kMac);
        EXPECT_EQ(change.addresses.has_value(), c.sendsAddresses);
        EXPECT_EQ(change.reboot, c.sendsAddresses);
        EXPECT_EQ(change.dhcp, c.sendsDhcp);
    }
}

// A reboot alone is still nothing to change; addresses make a valid change, and DHCP off beside
// them is fine, but DHCP on beside fixed addresses contradicts them.
TEST(IpChangeTest, AChangeAskedForOutrightMustSayWhatAndNotContradictItself) {
    IpChange change;
    EXPECT_EQ(checkIpChange(change), IpChangeProblem::NothingToChange);
    change.reboot = true;
    EXPECT_EQ(checkIpChange(change), IpChangeProblem::NothingToChange);
    change.addresses = kNew;
    EXPECT_EQ(checkIpChange(change), IpChangeProblem::None);
    change.dhcp = false;
    EXPECT_EQ(checkIpChange(change), IpChangeProblem::None);
    change.dhcp = true;
    EXPECT_EQ(checkIpChange(change), IpChangeProblem::FixedAddressesWithDhcp);
}

class IpChangeOnDeviceTest : public ::testing::Test {
protected:
    // Every command must go by UDP, not TCP, with a payload that begins with the MAC; the
    // collected codes show their order.
    std::vector<int> codesSent() {
        std::vector<int> codes;
        for (const sim::RecordedRequest& r : lan_.sim().requests()) {
            EXPECT_FALSE(r.overTcp);
            EXPECT_TRUE(std::equal(kMac.begin(), kMac.end(), r.payload.begin()));
            codes.push_back(r.code);
        }
        return codes;
    }

    // The change is addressed by kMac, and its effect is read from device index 1; the other
    // device is there so that addressing by MAC is tested with more than one device present.
    LoopbackLan lan_{{testDevice(0, "Other", 3), testDevice(0, "Rx", 2)}};
};

TEST_F(IpChangeOnDeviceTest, EverythingGoesInOrderAndTheDeviceTakesIt) {
    IpChange change;
    change.mac = kMac;
    change.addresses = kNew;
    change.dhcp = false;
    change.reboot = true;
    std::vector<IpStep> announced;
    IpChangeReport report;
    report.sending = [&](IpStep step) { announced.push_back(step); };
    // Any call to failed ends this test with a failure, since every step must succeed here.
    report.failed = [](IpStep) { ADD_FAILURE() << "nothing fails here"; };
    const IpChangeResult result = applyIpChange(change, AfterFailure::Stop, report);
    // The order the change must follow: addresses, then DHCP, then the reboot last.
    const std::vector<IpStep> all = {IpStep::Addresses, IpStep::Dhcp, IpStep::Reboot};
    EXPECT_EQ(result.confirmed, all);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(announced, all);
    EXPECT_THAT(codesSent(), ElementsAreArray({kSetIpAddress, kSetDhcp, kReboot}));
    const sim::SimDevice device = lan_.sim().device(1);
    EXPECT_EQ(device.ip, (sim::Ipv4{127, 0, 0, 42}));
    EXPECT_EQ(device.netmask, (sim::Ipv4{255, 255, 255, 0}));
    // The addresses were confirmed and DHCP stays off afterwards, so the new fixed address is the
    // one that was sent.
    EXPECT_EQ(newFixedAddress(change, result, false), (std::array<uint8_t, 4>{127, 0, 0, 42}));
    // With DHCP on afterwards the server gives the address, not the change.
    EXPECT_EQ(newFixedAddress(change, result, true), std::nullopt);
}

// What the setup dialog shows and inventory lists for a device it cannot
// reach by IP: each part only when the device answered, DHCP as reported,
// and nothing more asked once the caller has stopped.
TEST_F(IpChangeOnDeviceTest, TheConfigurationReadByMacHoldsWhatTheDeviceAnswered) {
    // The netmask and an out-of-range DHCP value of 2 are set so that the read shows what the
    // device reported, unchanged.
    sim::SimDevice device = lan_.sim().device(1);
    device.netmask = {255, 255, 0, 0};
    device.dhcp = 2;
    lan_.sim().setDevice(1, device);
    // The device's address, the netmask set above and a gateway of zeros.
    const IpConfig held{127, 0, 0, 2, 255, 255, 0, 0, 0, 0, 0, 0};

    IpConfigByMac read = readIpConfigByMac(kMac);
    EXPECT_EQ(read.addresses, held);
    EXPECT_EQ(read.dhcp, 2);
    EXPECT_THAT(codesSent(), ElementsAreArray({kGetIpAddress, kGetDhcp}));

    lan_.sim().clearRequests();
    // The stop callback answers false once the address read is done, so DHCP is never asked and
    // stays unset.
    read = readIpConfigByMac(kMac, [] { return false; });
    EXPECT_EQ(read.addresses, held);
    EXPECT_FALSE(read.dhcp);
    EXPECT_THAT(codesSent(), ElementsAreArray({kGetIpAddress}));

    lan_.sim().clearRequests();
    // A silent address read leaves the addresses unset, yet DHCP is still asked and read: one
    // missing answer does not stop the next read.
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    lan_.sim().setCommandFault(1, kGetIpAddress, silent);
    read = readIpConfigByMac(kMac);
    EXPECT_FALSE(read.addresses);
    EXPECT_EQ(read.dhcp, 2);
}

// A failed address step never brings the reboot, even with Continue. A failed DHCP step under
// Continue still reboots, because the addresses were confirmed. Stop sends nothing after the
// failure.
TEST_F(IpChangeOnDeviceTest, AFailedStepNeverRebootsOnOldAddressesAndStopEndsTheChange) {
    struct Case {
        const char* name;
        int silentCode;
        AfterFailure afterFailure;
        std::vector<int> sent;
        std::vector<IpStep> confirmed;
    };
    const Case cases[] = {
        {"addresses, continue", kSetIpAddress, AfterFailure::Continue, {kSetIpAddress, kSetDhcp}, {IpStep::Dhcp}},
        {"addresses, stop", kSetIpAddress, AfterFailure::Stop, {kSetIpAddress}, {}},
        {"DHCP, continue",
         kSetDhcp,
         AfterFailure::Continue,
         {kSetIpAddress, kSetDhcp, kReboot},
         {IpStep::Addresses, IpStep::Reboot}},
        {"DHCP, stop", kSetDhcp, AfterFailure::Stop, {kSetIpAddress, kSetDhcp}, {IpStep::Addresses}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no faults and no requests left over from the previous case.
        lan_.sim().clearFaults();
        lan_.sim().clearRequests();
        sim::Fault silent;
        silent.kind = sim::FaultKind::Silent;
        lan_.sim().setCommandFault(1, c.silentCode, silent);
        IpChange change;
        change.mac = kMac;
        change.addresses = kNew;
        change.dhcp = false;
        change.reboot = true;
        const IpChangeResult result = applyIpChange(change, c.afterFailure);
        EXPECT_THAT(codesSent(), ElementsAreArray(c.sent));
        EXPECT_EQ(result.confirmed, c.confirmed);
        // Exactly one step fails in every case, namely the one made silent.
        ASSERT_EQ(result.failed.size(), 1u);
        // A new fixed address is reported only when the address step was confirmed.
        EXPECT_EQ(newFixedAddress(change, result, false).has_value(), result.wasConfirmed(IpStep::Addresses));
    }
}

}  // namespace
}  // namespace kweave::core
