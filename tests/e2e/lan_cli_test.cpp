// kweave on the PC host of the virtual LAN, with no override: the scan
// broadcasts to 255.255.255.255, by-MAC commands go out the same way, by-IP
// commands and the firmware upload use TCP port 9001 of the device's own
// address, and every reply comes back to the PC's ports 9001 and 9002.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "lan_fixture.h"

namespace kweave::e2e {
namespace {

// This is the PC host's address in LanTest. Every request a device records must name it as the
// reply address.
constexpr sim::Ipv4 kPcIp{198, 18, 0, 116};

class CliOnLan : public LanTest {
protected:
    // This runs the real CLI on the PC host, with the production environment from runOnHost.
    HostRun kweave(const QStringList& args) { return runOnHost(pc_, KWEAVE_CLI_PATH, args); }

    // This is the line kweave scan is expected to print for a device: six tab-separated fields,
    // with "Tx" for kind 1 and "Rx" for any other kind.
    static std::string scanLine(const sim::SimDevice& d) {
        return std::string(d.kind == 1 ? "Tx" : "Rx") + "\t" + std::to_string(d.deviceId) + "\t" + d.name + "\t" +
               std::to_string(d.groupId) + "\t" + addressText(d.ip) + "\t" + macHex(d.mac);
    }

    static void expectRepliesToThePc(const sim::Simulator& devices) {
        for (const sim::RecordedRequest& request : devices.requests()) {
            EXPECT_EQ(request.replyAddress, kPcIp) << "code " << request.code;
            // TCP requests must ask for the reply on 9001 and UDP requests on 9002. A port or
            // address on a loopback override would fail here.
            EXPECT_EQ(request.replyPort, request.overTcp ? 9001 : 9002) << "code " << request.code;
        }
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops the final newline without adding an empty entry, so "a\nb\n" gives two lines.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(CliOnLan, ScanThenChangeOneDeviceByMacAndAnotherByIp) {
    const std::vector<sim::SimDevice> fleet = sim::makeFleet(2, 3, 7, {198, 18, 0, 10});
    std::unique_ptr<sim::Simulator> devices;
    ASSERT_NO_THROW(devices = startDevices(fleet));

    const HostRun scan = kweave({"scan"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    std::vector<std::string> found = lines(scan.out);
    std::vector<std::string> expected;
    for (const sim::SimDevice& d : fleet) expected.push_back(scanLine(d));
    // Replies arrive in any order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    struct Change {
        const char* what;
        QStringList args;
        int device;
        std::function<bool(const sim::SimDevice&)> applied;
    };
    // These references keep fleet's starting values. They are used only for the MAC and IP, while
    // changed state is read from the simulator by index.
    const sim::SimDevice& rx = fleet[2];
    const sim::SimDevice& tx = fleet[0];
    const Change changes[] = {
        {"group by MAC",
         {"set-by-mac", QString::fromStdString(macHex(rx.mac)), "group", "42"},
         2,
         [](const sim::SimDevice& d) { return d.groupId == 42; }},
        {"name by MAC",
         {"set-by-mac", QString::fromStdString(macHex(tx.mac)), "name", "Foyer", "--kind", "tx"},
         0,
         [](const sim::SimDevice& d) { return d.name == "Foyer"; }},
        {"HD bitrate by IP",
         {"set", QString::fromStdString(addressText(tx.ip)), "bitrate-hd", "6500", "--kind", "tx"},
         0,
         [](const sim::SimDevice& d) { return d.bitrateKbps[1] == 6500; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const HostRun run = kweave(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        // device(c.device) reads the simulator's current state, so the index in each Change must
        // match the fleet entry whose MAC or IP its args use: 2 for rx and 0 for tx.
        EXPECT_TRUE(c.applied(devices->device(c.device)));
    }

    // Read back by IP: the device's answer crosses the LAN to port 9001.
    const HostRun readBack = kweave({"get", QString::fromStdString(addressText(tx.ip)), "bitrate-hd", "--kind", "tx"});
    EXPECT_EQ(readBack.exitCode, 0) << readBack.err;
    EXPECT_NE(readBack.out.find("6500"), std::string::npos) << readBack.out;
    // This runs last, so it covers every request of the test: the scan, the three changes and the
    // read-back.
    expectRepliesToThePc(*devices);
}

TEST_F(CliOnLan, UpgradeUploadsASixteenMebibyteImageWhole) {
    const std::vector<sim::SimDevice> fleet = sim::makeFleet(1, 1, 11, {198, 18, 0, 10});
    std::unique_ptr<sim::Simulator> devices;
    ASSERT_NO_THROW(devices = startDevices(fleet));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The image is 16 × 1024 × 1024 = 16777216 bytes. The fixed seed 3 makes the bytes the same on
    // every run, and their randomness makes a lost, repeated or misplaced chunk change the
    // assembled image.
    std::vector<uint8_t> image(16 * 1024 * 1024);
    std::mt19937 random(3);
    for (uint8_t& byte : image) byte = static_cast<uint8_t>(random());
    const QString path = dir.filePath("tx_fw.pkg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size())),
              static_cast<qint64>(image.size()));
    file.close();

    const HostRun run = kweave({"upgrade", QString::fromStdString(addressText(fleet[0].ip)), path, "--type", "tx"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The image is compared byte for byte, so a truncated image or a chunk out of order fails
    // here.
    EXPECT_TRUE(devices->uploadedImage(0) == image) << "the device assembled another image";
    // Index 1 is the fleet's other device. An upload by IP must reach only the device at that
    // address.
    EXPECT_TRUE(devices->uploadedImage(1).empty()) << "the receiver got an image";
    expectRepliesToThePc(*devices);
}

}  // namespace
}  // namespace kweave::e2e
