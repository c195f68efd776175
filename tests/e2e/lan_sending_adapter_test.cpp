// A PC whose default route is not on the adapter its devices are on, as a
// laptop with Wi-Fi and Ethernet has: the system sends a datagram to
// 255.255.255.255 out of the adapter its routing picks only. Here the
// devices sit behind eth0 and the default route goes out of eth1, where
// other devices sit. A scan and a by-MAC command must still leave by the
// adapter whose address kweave announces (or the one --interface names),
// reach eth0's devices, and never show up on eth1's segment.
#include <algorithm>
#include <sstream>

#include "lan_fixture.h"

namespace kweave::e2e {
namespace {

constexpr sim::Ipv4 kPcIp{198, 18, 0, 116};  // eth0, the adapter kweave announces by default
constexpr int kSetGroupCode = 80;

class DefaultRouteElsewhere : public LanTest {
protected:
    void SetUp() override {
        LanTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_THROW({
            const int bridgeB = lan_->addBridge();
            lan_->addAdapter(pc_, "eth1", "198.18.1.116/24", bridgeB);
            otherHost_ = lan_->addHost("other", "198.18.1.2/24", bridgeB);
            ipCommand({"-n", pc_, "route", "replace", "default", "dev", "eth1"});
        });
    }

    std::string otherHost_;
};

std::vector<std::string> macsIn(const std::string& scanOutput) {
    std::vector<std::string> macs;
    std::istringstream in(scanOutput);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 6 && std::getline(fields, field, '\t'); ++i) {
        }
        macs.push_back(field);
    }
    std::sort(macs.begin(), macs.end());
    return macs;
}

TEST_F(DefaultRouteElsewhere, ScanAndByMacLeaveByTheChosenAdapter) {
    const std::vector<sim::SimDevice> fleet = sim::makeFleet(1, 1, 41, {198, 18, 0, 10});
    const std::vector<sim::SimDevice> strangers = sim::makeFleet(1, 1, 42, {198, 18, 1, 10});
    std::unique_ptr<sim::Simulator> devices;
    std::unique_ptr<sim::Simulator> others;
    ASSERT_NO_THROW({
        devices = startDevices(fleet);
        std::vector<std::string> addresses;
        for (const sim::SimDevice& d : strangers) addresses.push_back(addressText(d.ip) + "/24");
        addHostAddresses(otherHost_, addresses);
        others = startSimulatorOnHost(otherHost_, strangers);
    });
    std::vector<std::string> expected;
    for (const sim::SimDevice& d : fleet) expected.push_back(macHex(d.mac));
    std::sort(expected.begin(), expected.end());

    struct Choice {
        const char* what;
        QStringList adapter;
        const char* group;
    };
    const Choice choices[] = {{"default adapter", {}, "51"}, {"--interface eth0", {"--interface", "eth0"}, "52"}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.what);
        devices->clearRequests();
        const HostRun scan = runOnHost(pc_, KWEAVE_CLI_PATH, QStringList{"scan", "--time", "1"} + c.adapter);
        ASSERT_EQ(scan.exitCode, 0) << scan.err;
        EXPECT_EQ(macsIn(scan.out), expected) << scan.out;

        const QString rxMac = QString::fromStdString(macHex(fleet[1].mac));
        const HostRun set = runOnHost(pc_, KWEAVE_CLI_PATH,
                                      QStringList{"set-by-mac", rxMac, "group", c.group} + c.adapter);
        EXPECT_EQ(set.exitCode, 0) << set.out << set.err;
        EXPECT_EQ(devices->device(1).groupId, std::stoi(c.group));

        EXPECT_EQ(devices->requestCount(kSetGroupCode), 1);
        for (const sim::RecordedRequest& request : devices->requests()) {
            if (request.overTcp) continue;
            EXPECT_EQ(addressText(request.sourceAddress), addressText(kPcIp)) << "code " << request.code;
            EXPECT_EQ(addressText(request.replyAddress), addressText(kPcIp)) << "code " << request.code;
        }
        EXPECT_TRUE(others->requests().empty()) << "a command left by the adapter of the default route";
    }
}

}  // namespace
}  // namespace kweave::e2e
