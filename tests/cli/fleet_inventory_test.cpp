// kweave inventory: every device of the scan with what it reports, the ones
// that do not answer listed rather than dropped, in JSON, CSV and a table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Request codes matched against the simulator's fault table and its recorded requests.
constexpr int kGetMac = 27;
constexpr int kRxGetVersion = 269;

// Fleet indices: routedFleet lists the transmitters first, so Rx 1 is index 2.
enum Index { kTx1, kTx2, kRx1, kRx2, kRx3, kRx4 };

std::vector<sim::SimDevice> inventoryFleet() {
    // Two transmitters and four receivers; Tx 2 gets a name with quotes and a comma to exercise
    // CSV quoting, link, video lock and HDCP off, and DHCP on.
    std::vector<sim::SimDevice> fleet = routedFleet(2, 4, 20);
    sim::SimDevice& tx2 = fleet[kTx2];
    tx2.name = "Stage \"A\", left";
    tx2.linkUp = false;
    tx2.videoLocked = false;
    tx2.hdcpOn = false;
    tx2.dhcp = true;
    fleet[kTx1].dhcp = 2;  // only 1 is on
    return fleet;
}

// Looks a device up by MAC, since the test does not rely on the order of the list; it throws
// rather than return a reference to nothing.
const Json& deviceWithMac(const Json& list, const std::string& mac) {
    for (const Json& device : list) {
        if (member(device, "mac").get<std::string>() == mac) return device;
    }
    throw std::runtime_error("no device " + mac);
}

bool isNull(const Json& value) { return value.is_null(); }

// What the settings table's inventory settings add after the firmware: in a
// CSV file an IP configuration takes three columns, in a table two.
std::string csvHeader() {
    std::string out = "kind,deviceId,name,groupId,ip,mac,status,txFirmware,encoderFirmware,rxFirmware";
    for (const core::SettingId id : core::inventorySettings()) {
        const core::Setting& setting = core::setting(id);
        // In CSV an IpConfig setting spreads over address, netmask and gateway columns, and every
        // other setting takes one column named by its key.
        out += setting.type == core::ValueType::IpConfig ? ",address,netmask,gateway" : "," + std::string(setting.key);
    }
    return out + "\r\n";
}

std::string tableHeader() {
    std::string out = "KIND\tID\tNAME\tGROUP\tIP\tMAC\tSTATUS\tFIRMWARE";
    for (const core::SettingId id : core::inventorySettings()) {
        const core::Setting& setting = core::setting(id);
        out += "\t" + std::string(setting.title) + (setting.type == core::ValueType::IpConfig ? "\tGATEWAY" : "");
    }
    return out + "\n";
}

// Expected JSON member order: the common device members, then status and firmware, then the
// inventory settings for the given family.
std::vector<std::string> inventoryMembers(core::Family family) {
    std::vector<std::string> out = deviceMembers();
    out.insert(out.end(), {"status", "firmware"});
    for (const std::string& key : settingMembers(core::inventorySettings(), family)) out.push_back(key);
    return out;
}

class InventoryTest : public ::testing::Test {
protected:
    const std::vector<sim::SimDevice> fleet_ = inventoryFleet();
    SimulatedLan lan_{fleet_};
};

TEST_F(InventoryTest, ReadsEveryDeviceAndKeepsTheOnesThatDoNotAnswer) {
    sim::Simulator& sim = lan_.sim();
    // Rx 1 ignores the MAC request, so it cannot be matched at its address and becomes
    // unreachable; Rx 2 ignores only the firmware read and becomes incomplete.
    sim.setCommandFault(kRx1, kGetMac, {sim::FaultKind::Silent});        // gone from its address
    sim.setCommandFault(kRx2, kRxGetVersion, {sim::FaultKind::Silent});  // answers all but one
    sim::SimDevice away = sim.device(kRx3);
    away.ip = {198, 18, 0, 6};  // only by MAC; never contacted by IP
    away.dhcp = 2;
    sim.setDevice(kRx3, away);
    sim::SimDevice twin = sim.device(kRx4);
    // Rx 4 now reports Tx 1's address, so a TCP request to that address would reach Tx 1 instead.
    twin.ip = fleet_[kTx1].ip;  // Tx 1 answers at this address
    sim.setDevice(kRx4, twin);

    const CliRun run = runKweave({"inventory", "--time", "1", "--json"});
    // Exit code 1 because at least one device did not answer every request, though the list still
    // holds all six.
    EXPECT_EQ(run.exitCode, 1);
    // Rx 1, Rx 2 and Rx 4; Rx 3 gave all that its MAC reaches.
    EXPECT_THAT(run.err, HasSubstr("3 of 6 devices did not answer every request"));
    const Json list = parsedJson(run.out);
    ASSERT_EQ(list.size(), 6u);

    const Json& tx1 = deviceWithMac(list, macText(fleet_[kTx1]));
    // The members in the settings table's order, whatever the device answered.
    EXPECT_EQ(memberNames(tx1), inventoryMembers(core::Family::Tx));
    EXPECT_EQ(member(tx1, "status").get<std::string>(), "ok");
    EXPECT_EQ(member(tx1, "kind").get<std::string>(), "Tx");
    EXPECT_EQ(member(member(tx1, "firmware"), "tx").get<std::string>(), "TX 2.0");
    EXPECT_EQ(member(member(tx1, "firmware"), "encoder").get<std::string>(), "ENC 1.0");
    EXPECT_EQ(member(tx1, "link").get<std::string>(), "up");
    EXPECT_EQ(member(tx1, "videoLock").get<std::string>(), "locked");
    EXPECT_EQ(member(tx1, "hdcp").get<std::string>(), "on");
    EXPECT_EQ(member(member(tx1, "ipConfig"), "address").get<std::string>(), "127.0.0.2");
    EXPECT_EQ(member(member(tx1, "ipConfig"), "netmask").get<std::string>(), "255.0.0.0");
    EXPECT_EQ(member(member(tx1, "ipConfig"), "gateway").get<std::string>(), "127.0.0.1");
    EXPECT_EQ(member(tx1, "dhcp").get<std::string>(), "off");

    const Json& tx2 = deviceWithMac(list, macText(fleet_[kTx2]));
    EXPECT_EQ(member(tx2, "name").get<std::string>(), "Stage \"A\", left");
    EXPECT_EQ(member(tx2, "link").get<std::string>(), "down");
    EXPECT_EQ(member(tx2, "videoLock").get<std::string>(), "unlocked");
    EXPECT_EQ(member(tx2, "hdcp").get<std::string>(), "off");
    EXPECT_EQ(member(tx2, "dhcp").get<std::string>(), "on");

    const Json& rx1 = deviceWithMac(list, macText(fleet_[kRx1]));
    // An unreachable device is still listed with its scanned IP and every member present, each
    // setting null.
    EXPECT_EQ(member(rx1, "status").get<std::string>(), "unreachable");
    EXPECT_EQ(member(rx1, "ip").get<std::string>(), "127.0.0.4");
    EXPECT_EQ(memberNames(rx1), inventoryMembers(core::Family::Rx));
    for (const std::string& key : settingMembers(core::inventorySettings(), core::Family::Rx))
        EXPECT_TRUE(isNull(member(rx1, key))) << key;
    EXPECT_TRUE(isNull(member(member(rx1, "firmware"), "rx")));

    const Json& rx2 = deviceWithMac(list, macText(fleet_[kRx2]));
    // An incomplete device keeps what it did answer: the firmware is null but the link state is
    // there.
    EXPECT_EQ(member(rx2, "status").get<std::string>(), "incomplete");
    EXPECT_TRUE(isNull(member(member(rx2, "firmware"), "rx")));
    EXPECT_EQ(member(rx2, "link").get<std::string>(), "up");

    const Json& rx3 = deviceWithMac(list, macText(fleet_[kRx3]));
    EXPECT_EQ(member(rx3, "status").get<std::string>(), "outside-subnet");
    // The outside-subnet device's IP configuration comes from a read by MAC; link stays null
    // because it is never asked over IP.
    EXPECT_EQ(member(member(rx3, "ipConfig"), "address").get<std::string>(), "198.18.0.6");  // read by MAC
    EXPECT_EQ(member(rx3, "dhcp").get<std::string>(), "off");
    EXPECT_TRUE(isNull(member(rx3, "link")));

    const Json& rx4 = deviceWithMac(list, macText(fleet_[kRx4]));
    EXPECT_EQ(member(rx4, "status").get<std::string>(), "address-conflict");
    // answeredBy names the MAC of the device that actually answered at the shared address, Tx 1.
    EXPECT_EQ(member(rx4, "answeredBy").get<std::string>(), macText(fleet_[kTx1]));
    EXPECT_EQ(member(member(rx4, "ipConfig"), "address").get<std::string>(), "127.0.0.2");  // its own answer, by MAC
    EXPECT_TRUE(isNull(member(rx4, "link")));

    // Only what Tx 1 was asked: nothing meant for the receiver reached it.
    for (const sim::RecordedRequest& request : sim.requests()) {
        // A receiver firmware read reaching Tx 1 over TCP would mean inventory had used Rx 4's
        // conflicting address.
        if (request.overTcp && request.deviceIndex == kTx1) {
            EXPECT_NE(request.code, kRxGetVersion) << "a receiver's read reached Tx 1";
        }
    }
}

TEST_F(InventoryTest, CsvQuotesWhatNeedsItAndTheTableHasOneLinePerDevice) {
    // The CSV doubles the name's inner quotes and wraps the field; for a Tx the rxFirmware column
    // stays empty, followed by link, video lock, HDCP, address, netmask, gateway and DHCP.
    const std::string tx2 = "Tx,2,\"Stage \"\"A\"\", left\"," + std::to_string(fleet_[kTx2].groupId) + ",127.0.0.3," +
                            macText(fleet_[kTx2]) +
                            ",ok,TX 2.0,ENC 1.0,,down,unlocked,off,127.0.0.3,255.0.0.0,127.0.0.1,on";
    const CliRun csv = runKweave({"inventory", "--time", "1", "--csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_THAT(csv.out, StartsWith(csvHeader()));
    EXPECT_THAT(csv.out, HasSubstr("\r\n" + tx2));
    // Seven line ends: the header plus one CRLF-terminated row for each of the six devices.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 7);

    const CliRun table = runKweave({"inventory", "--time", "1"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_THAT(table.out, StartsWith(tableHeader()));
    // A receiver row: its RX 3.0 firmware, then link, video lock, HDCP, address with prefix,
    // gateway and DHCP.
    EXPECT_THAT(table.out, HasSubstr("\tRX 3.0\tup\tlocked\ton\t127.0.0.4/8\t127.0.0.1\toff"));
    // The table also has seven lines: the header and one per device, none split by the quoted
    // name.
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 7);
}

}  // namespace
}  // namespace kweave::clitest
