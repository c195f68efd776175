// A device link per adapter: two links on the same reply ports, each bound
// to its own address, each with its own segment of devices behind it
// (simulators on 127.0.10.x and 127.0.20.x, each hearing only the broadcast
// address of its segment). The Iptv… calls go through the link of the
// LinkContextScope on their thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters.h"
#include "free_port.h"
#include "link_context.h"
#include "loopback.h"
#include "start_on_free_ports.h"
#include "transport_config.h"
#include "wine_skip.h"

namespace {

using kweave::Ipv4;
using kweave::LinkContext;
using kweave::LinkContextScope;
namespace sim = kweave::sim;

// Each Segment owns its own LinkContext, built when the Segment is, so every Iptv call made under
// a LinkContextScope on it reaches only this segment's devices and tables.
struct Segment {
    Ipv4 pc;
    Ipv4 broadcast;
    std::vector<sim::SimDevice> devices;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<LinkContext> link = std::make_unique<LinkContext>();
};

// The PC takes .1 and the broadcast .255 of 127.0.net.0. The simulated fleet starts at .2, so a
// device address never clashes with the link's own address.
Segment segmentOn(uint8_t net, uint32_t seed) {
    Segment s;
    s.pc = {127, 0, net, 1};
    s.broadcast = {127, 0, net, 255};
    s.devices = sim::makeFleet(1, 2, seed, {127, 0, net, 2});
    return s;
}

// The simulator listens only on the segment's broadcast address, so a broadcast sent to the other
// segment's address never reaches it. Its TCP and UDP ports are the same number.
sim::SimOptions optionsFor(const Segment& s, uint16_t devicePort) {
    sim::SimOptions options;
    options.udpListenAddress = s.broadcast;
    options.deviceTcpPort = options.deviceUdpPort = devicePort;
    return options;
}

// Each MAC becomes a 6-byte string, so the scanned table and the simulator's fleet can be sorted
// and compared as plain vectors.
std::vector<std::string> macsOf(const std::vector<DeviceEntry>& entries) {
    std::vector<std::string> macs;
    for (const DeviceEntry& e : entries) macs.emplace_back(reinterpret_cast<const char*>(e.mac), 6);
    return macs;
}

std::vector<std::string> macsOf(const std::vector<sim::SimDevice>& devices) {
    std::vector<std::string> macs;
    for (const sim::SimDevice& d : devices) macs.emplace_back(reinterpret_cast<const char*>(d.mac.data()), 6);
    return macs;
}

class TwoLinks : public ::testing::Test {
protected:
    void SetUp() override {
        KWEAVE_SKIP_UNDER_WINE(
            "a second simulator cannot bind its segment's broadcast address on the port the first one's "
            "broadcast address has (error 10048)");
        segments_.push_back(segmentOn(10, 31));
        segments_.push_back(segmentOn(20, 32));
        // Both segments' devices on the same ports, as two VLANs of real
        // devices are; their addresses tell them apart.
        std::string error;
        uint16_t devicePort = 0;
        // startOnFreePorts calls the lambda each time it picks ports. devicePort keeps the pair
        // from the call that started, and the second simulator reuses it.
        segments_[0].simulator = sim::startOnFreePorts(
            segments_[0].devices,
            [&](sim::SimOptions& options) {
                devicePort = sim::freePortPair();
                options = optionsFor(segments_[0], devicePort);
            },
            error);
        ASSERT_TRUE(segments_[0].simulator) << error;
        // The second simulator is started directly instead of through startOnFreePorts, so it
        // keeps the first one's port and differs only in the address it listens on.
        segments_[1].simulator = std::make_unique<sim::Simulator>(optionsFor(segments_[1], devicePort),
                                                                  segments_[1].devices);
        ASSERT_TRUE(segments_[1].simulator->start(&error)) << error;

        // The PC-side ports are kept apart from the device ports so that, on loopback, the links'
        // sockets do not take the simulators' ports.
        const uint16_t pcPort = sim::freePortPairOtherThan(devicePort);
        for (Segment& s : segments_) {
            kweave::NetworkSettings settings;
            settings.localIp = s.pc;
            settings.bindAddress = s.pc;
            settings.pcTcpPort = settings.pcUdpPort = pcPort;
            settings.deviceTcpPort = settings.deviceUdpPort = devicePort;
            settings.broadcast = s.broadcast;
            // Within this scope, the settings, IptvNetInit and IptvInitReplyParsers act on this
            // segment's link. Both links open the same pcPort, each on its own address.
            const LinkContextScope use(s.link.get());
            setTransportSettings(settings);
            ASSERT_EQ(IptvNetInit(), 0) << "a link bound to " << kweave::formatIpv4(s.pc.data())
                                        << " could not open the ports the other one has";
            IptvInitReplyParsers(2000);
        }
    }

    std::vector<Segment> segments_;
};

TEST_F(TwoLinks, EachScanFindsOnlyItsOwnSegmentAndAByMacChangeReachesOnlyIt) {
    std::vector<std::vector<DeviceEntry>> found(2);
    {
        std::vector<std::thread> scans;
        for (size_t i = 0; i < 2; ++i) {
            // Each scan runs on its own thread inside its segment's link, so both scans run at
            // once. Each thread writes only found[i], and i is copied into the lambda.
            scans.push_back(kweave::startThreadInLink(segments_[i].link.get(), [&, i] {
                IptvInitDeviceInfoDb();
                IptvScanDevices(2, 1000);
                // The transmitter and receiver tables are merged because each fleet holds both
                // kinds.
                found[i] = kweave::test::copyDeviceTable(DeviceKindTx);
                const std::vector<DeviceEntry> rx = kweave::test::copyDeviceTable(DeviceKindRx);
                found[i].insert(found[i].end(), rx.begin(), rx.end());
            }));
        }
        for (std::thread& scan : scans) scan.join();
    }
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        std::vector<std::string> expected = macsOf(segments_[i].devices);
        std::vector<std::string> got = macsOf(found[i]);
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        // Every request this simulator recorded must carry this segment's PC as its reply address.
        // A request from the other link would carry a different one.
        for (const sim::RecordedRequest& request : segments_[i].simulator->requests())
            EXPECT_EQ(request.replyAddress, segments_[i].pc) << "a request of the other link reached this segment";
    }
    {
        // The scans ran only inside the two segment links, so the default link's receiver table
        // must still be empty.
        const LinkContextScope use(&kweave::defaultLinkContext());
        EXPECT_TRUE(kweave::test::copyDeviceTable(DeviceKindRx).empty()) << "the default link's table was filled";
    }

    // The second segment's first receiver, through each link in turn: only
    // its own segment's link reaches it.
    const sim::SimDevice target = segments_[1].devices[1];
    {
        const LinkContextScope use(segments_[0].link.get());
        // Segment 0's link sends the change, addressed by MAC, to the limited broadcast address.
        // The target is on segment 1, so the call returns nonzero and the next check finds the old
        // group id.
        EXPECT_NE(IptvRxSetGroupId(kweave::kLimitedBroadcast.data(), 77, target.mac.data()), 0);
    }
    EXPECT_EQ(segments_[1].simulator->device(1).groupId, target.groupId);
    {
        const LinkContextScope use(segments_[1].link.get());
        EXPECT_EQ(IptvRxSetGroupId(kweave::kLimitedBroadcast.data(), 77, target.mac.data()), 0);
    }
    EXPECT_EQ(segments_[1].simulator->device(1).groupId, 77);
    // The change made through segment 1's link also leaves every group id on segment 0 as it was.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(segments_[0].simulator->device(i).groupId, segments_[0].devices[i].groupId);
}

TEST(AdapterList, ListsLoopbackWithItsAddress) {
    const std::vector<kweave::NetworkAdapter> adapters = kweave::upIpv4Adapters();
    // The loopback adapter is looked up by the name "lo", so this check expects Linux naming.
    const auto lo = std::find_if(adapters.begin(), adapters.end(), [](const auto& a) { return a.name == "lo"; });
    ASSERT_NE(lo, adapters.end());
    EXPECT_TRUE(lo->loopback);
    EXPECT_EQ(lo->address, (Ipv4{127, 0, 0, 1}));
    EXPECT_EQ(lo->netmask, (Ipv4{255, 0, 0, 0}));
    // No adapter name may appear more than once in the list.
    for (const kweave::NetworkAdapter& a : adapters) {
        const auto named = [&](const kweave::NetworkAdapter& b) { return b.name == a.name; };
        EXPECT_EQ(std::count_if(adapters.begin(), adapters.end(), named), 1) << a.name << " listed twice";
    }
}

}  // namespace
