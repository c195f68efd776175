// Scans of a full /24 and of 1000 devices that all answer the broadcast at
// the same instant (kweave-sim --burst on the device host): the shortest
// scan the tool offers finds every one of them.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "lan_fixture.h"

namespace kweave::e2e {
namespace {

// What the tool asks for; the kernel caps it at net.core.rmem_max.
constexpr long kToolReceiveBuffer = 2 * 1024 * 1024;

long maxReceiveBuffer() {
    std::ifstream in("/proc/sys/net/core/rmem_max");
    long bytes = 0;
    in >> bytes;
    return bytes;
}

struct Fleet {
    int devices;
    unsigned firstHost;  // the fleet's addresses count up from 198.18.<firstHost / 256>.<firstHost % 256>
    int prefixLength;
};

void PrintTo(const Fleet& fleet, std::ostream* out) { *out << fleet.devices << " devices"; }

std::vector<std::string> fleetAddresses(const Fleet& fleet) {
    std::vector<std::string> cidrs;
    for (int i = 0; i < fleet.devices; ++i) {
        const unsigned host = fleet.firstHost + static_cast<unsigned>(i);
        cidrs.push_back("198.18." + std::to_string(host / 256) + "." + std::to_string(host % 256) + "/" +
                        std::to_string(fleet.prefixLength));
    }
    return cidrs;
}

class ScanAtScale : public LanTest, public ::testing::WithParamInterface<Fleet> {};

TEST_P(ScanAtScale, AOneSecondScanFindsEveryDeviceOfABurst) {
    const Fleet fleet = GetParam();
    const std::vector<std::string> addresses = fleetAddresses(fleet);
    ASSERT_NO_THROW(addHostAddresses(deviceHost_, addresses));
    const int tx = fleet.devices / 5;
    HostDaemon devices(deviceHost_, KWEAVE_SIM_PATH,
                       {"--tx", QString::number(tx), "--rx", QString::number(fleet.devices - tx), "--first-ip",
                        QString::fromStdString(addresses.front().substr(0, addresses.front().find('/'))), "--burst"});
    std::string output;
    ASSERT_TRUE(devices.waitForLine("kweave-sim: ready", &output)) << output;

    const long droppedBefore = receiveBufferDrops(pc_);
    const HostRun scan = runOnHost(pc_, KWEAVE_CLI_PATH, {"scan", "--time", "1"});
    const long dropped = receiveBufferDrops(pc_) - droppedBefore;
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    std::set<std::string> macs;
    std::istringstream lines(scan.out);
    for (std::string line; std::getline(lines, line);) macs.insert(line.substr(line.rfind('\t') + 1));
    EXPECT_EQ(static_cast<int>(macs.size()), fleet.devices);
    // A later round may make up for a reply lost in the first, but a lost
    // reply is lost data; where the kernel grants the receive buffer the
    // tool asks for, none is lost.
    if (maxReceiveBuffer() >= kToolReceiveBuffer) EXPECT_EQ(dropped, 0) << "replies dropped by the PC's receive buffer";
    else
        std::printf("net.core.rmem_max below %ld: %ld replies dropped by the PC's receive buffer\n", kToolReceiveBuffer,
                    dropped);
    EXPECT_EQ(devices.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(FullSubnets, ScanAtScale,
                         ::testing::Values(Fleet{250, 1 * 256 + 1, 24}, Fleet{1000, 4 * 256 + 1, 22}),
                         [](const ::testing::TestParamInfo<Fleet>& info) {
                             return std::to_string(info.param.devices) + "Devices";
                         });

}  // namespace
}  // namespace kweave::e2e
