// A PC with two adapters on two LAN segments (two bridges, as two VLANs
// reach a PC through two VLAN interfaces), a device host on each. kweave
// with --all-adapters finds the devices of both, each through its own
// adapter, and every command then leaves through the adapter of its device:
// a by-MAC broadcast sent on the wrong segment would reach no one there.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <sstream>

#include "lan_fixture.h"

namespace kweave::e2e {
namespace {

constexpr sim::Ipv4 kPcIpA{198, 18, 0, 116};
constexpr sim::Ipv4 kPcIpB{198, 18, 1, 116};

class TwoAdapterLan : public LanTest {
protected:
    void SetUp() override {
        LanTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_THROW({
            const int bridgeB = lan_->addBridge();
            lan_->addAdapter(pc_, "eth1", "198.18.1.116/24", bridgeB);
            deviceHostB_ = lan_->addHost("devb", "198.18.1.2/24", bridgeB);
        });
    }

    std::unique_ptr<sim::Simulator> startDevicesOn(const std::string& host, const std::vector<sim::SimDevice>& fleet) {
        std::vector<std::string> addresses;
        for (const sim::SimDevice& d : fleet) addresses.push_back(addressText(d.ip) + "/24");
        addHostAddresses(host, addresses);
        return startSimulatorOnHost(host, fleet);
    }

    HostRun kweave(const QStringList& args) { return runOnHost(pc_, KWEAVE_CLI_PATH, args); }

    // Every request a segment's devices got announced that segment's
    // adapter: nothing sent through the other adapter leaked onto it.
    static void expectRepliesTo(const sim::Simulator& devices, const sim::Ipv4& pc) {
        for (const sim::RecordedRequest& request : devices.requests()) {
            EXPECT_EQ(request.replyAddress, pc) << "code " << request.code;
            EXPECT_EQ(request.replyPort, request.overTcp ? 9001 : 9002) << "code " << request.code;
        }
    }

    std::string deviceHostB_;
};

std::string scanLine(const sim::SimDevice& d, const std::string& adapter) {
    return std::string(d.kind == 1 ? "Tx" : "Rx") + "\t" + std::to_string(d.deviceId) + "\t" + d.name + "\t" +
           std::to_string(d.groupId) + "\t" + addressText(d.ip) + "\t" + macHex(d.mac) + "\t" + adapter;
}

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    std::sort(out.begin(), out.end());
    return out;
}

QString writeImage(const QTemporaryDir& dir, std::vector<uint8_t>& image) {
    image.resize(512 * 1024);
    std::mt19937 random(5);
    for (uint8_t& byte : image) byte = static_cast<uint8_t>(random());
    const QString path = dir.filePath("rx_fw.pkg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    return path;
}

TEST_F(TwoAdapterLan, FindsBothSegmentsThenReachesEachDeviceThroughItsAdapter) {
    const std::vector<sim::SimDevice> fleetA = sim::makeFleet(1, 1, 21, {198, 18, 0, 10});
    const std::vector<sim::SimDevice> fleetB = sim::makeFleet(1, 1, 22, {198, 18, 1, 10});
    std::unique_ptr<sim::Simulator> devicesA;
    std::unique_ptr<sim::Simulator> devicesB;
    ASSERT_NO_THROW({
        devicesA = startDevicesOn(deviceHost_, fleetA);
        devicesB = startDevicesOn(deviceHostB_, fleetB);
    });

    const HostRun scan = kweave({"scan", "--all-adapters", "--time", "1"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    std::vector<std::string> expected;
    for (const sim::SimDevice& d : fleetA) expected.push_back(scanLine(d, "eth0"));
    for (const sim::SimDevice& d : fleetB) expected.push_back(scanLine(d, "eth1"));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedLines(scan.out), expected);

    // The receivers are the second device of each fleet.
    struct Change {
        const char* adapter;
        const sim::SimDevice& rx;
        const char* group;
    };
    const Change changes[] = {{"eth0", fleetA[1], "41"}, {"eth1", fleetB[1], "42"}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.adapter);
        const QString mac = QString::fromStdString(macHex(c.rx.mac));
        const HostRun run = kweave({"set-by-mac", mac, "group", c.group, "--interface", c.adapter});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    EXPECT_EQ(devicesA->device(1).groupId, 41);
    EXPECT_EQ(devicesB->device(1).groupId, 42);
    EXPECT_EQ(devicesA->device(0).groupId, fleetA[0].groupId) << "a transmitter's group changed";
    EXPECT_EQ(devicesB->device(0).groupId, fleetB[0].groupId) << "a transmitter's group changed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<uint8_t> image;
    const QString path = writeImage(dir, image);
    ASSERT_FALSE(path.isEmpty());
    // Each receiver lies in the subnet of the adapter that found it.
    const HostRun plan = kweave({"upgrade", "--all-rx", path, "--all-adapters", "--time", "1", "--dry-run"});
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    EXPECT_NE(plan.out.find("dry run: 2 of 2 receivers would get"), std::string::npos) << plan.out;

    const HostRun upgrade = kweave({"upgrade", "--all-rx", path, "--all-adapters", "--time", "1"});
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.out << upgrade.err;
    EXPECT_TRUE(devicesA->uploadedImage(1) == image) << "segment A's receiver assembled another image";
    EXPECT_TRUE(devicesB->uploadedImage(1) == image) << "segment B's receiver assembled another image";
    EXPECT_TRUE(devicesA->uploadedImage(0).empty() && devicesB->uploadedImage(0).empty())
        << "a transmitter got an image";

    expectRepliesTo(*devicesA, kPcIpA);
    expectRepliesTo(*devicesB, kPcIpB);
}

}  // namespace
}  // namespace kweave::e2e
