// kweave mode apply sends exactly what the window's Update sends after the
// same mode was selected on the scan page: the same commands with the same
// payloads in the same order, on a mode full of the cases where the rules
// matter (names too long for the field, numbers written oddly or too large,
// a device listed twice, a device that is not there, text outside ASCII).
// Both front ends run the one by-MAC list update of the core; this pins that
// each feeds it the rows the other would and sends what it plans.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <string>
#include <vector>

#include "device_row.h"
#include "mac_text.h"
#include "list_update.h"
#include "loopback.h"
#include "mode_list_adapter.h"
#include "mode_test_support.h"

namespace kweave::clitest {
namespace {

constexpr int kScanBoth = 2;

struct SentValue {
    int code;
    std::vector<uint8_t> payload;
    bool operator==(const SentValue&) const = default;
};

std::vector<sim::SimDevice> devices() {
    sim::SimDevice tx0 = loopbackDevice(1, "Tx Zero", 2);
    tx0.groupId = 3;
    sim::SimDevice tx1 = loopbackDevice(1, std::string(31, 'a'), 3);
    sim::SimDevice rx0 = loopbackDevice(0, "Rx Zero", 4);
    sim::SimDevice rx1 = loopbackDevice(0, "Rx One", 5);
    sim::SimDevice rx2 = loopbackDevice(0, "Wohnzimmer Süd ✓", 6);
    sim::SimDevice rx3 = loopbackDevice(0, "Rx Three", 7);
    return {tx0, tx1, rx0, rx1, rx2, rx3};
}

std::string macOf(const sim::SimDevice& device) { return core::macText(device.mac.data()); }

void saveMode(const std::string& modeFile) {
    const std::vector<sim::SimDevice> d = devices();
    const ModeRows tx{
        {"2", std::string(30, 'n') + "€ and more", "03", macOf(d[0])},  // cut name; "03" is not "3"
        {"3", std::string(31, 'a') + "é", "3", macOf(d[1])},            // cut to what the device holds
        {"9", "Ghost", "4", "0A0B0C0D0E0F"},                            // not on the LAN
        {"4", "An Rx in the Tx list", "1", macOf(d[2])},                // matches no transmitter
    };
    const ModeRows rx{
        {"abc", "Rx Zero", " 7x", macOf(d[2])},  // numbers read the forgiving way
        {"5", "First", "5", macOf(d[3])},        // the same device twice
        {"5", "Second", "6", macOf(d[3])},
        {"6", "Wohnzimmer Süd ✓", "300", macOf(d[4])},  // name unchanged outside ASCII
        {"7", "Rx Three", "70000", macOf(d[5])},        // more than 16 bits
    };
    ModeFileXml(modeFile).addXmlModeNode("Mixed", tx, rx);
}

std::vector<SentValue> setsOf(const sim::Simulator& sim) {
    std::vector<SentValue> sent;
    for (const sim::RecordedRequest& r : sim.requests()) {
        if (r.code == 80 || r.code == 84 || r.code == 88) sent.push_back({r.code, r.payload});
    }
    return sent;
}

// Select Mode, then Update, as on the scan page.
std::vector<SentValue> windowSends(const std::string& modeFile, std::vector<sim::SimDevice>& after) {
    test::LoopbackLan lan(devices());
    IptvScanDevices(kScanBoth, 1000);
    QTableWidget txList, rxList;
    devicelist::setupDeviceList(txList, devicelist::DeviceListKind::Tx);
    devicelist::setupDeviceList(rxList, devicelist::DeviceListKind::Rx);
    devicelist::ModeListAdapter tx(txList), rx(rxList);
    ModeFileXml(modeFile).readXmlModeNode("Mixed", tx, rx);
    lan.sim().clearRequests();
    scanpage::sendListChanges(txList, rxList);
    for (int i = 0; i < lan.sim().deviceCount(); ++i) after.push_back(lan.sim().device(i));
    return setsOf(lan.sim());
}

std::vector<SentValue> commandLineSends(const std::string& modeFile, std::vector<sim::SimDevice>& after) {
    SimulatedLan lan(devices());
    const CliRun run = runMode(modeFile, {"apply", "Mixed", "--time", "1"});
    EXPECT_EQ(run.exitCode, 1) << "a device is absent and 70000 cannot take: " << run.err << run.out;
    for (int i = 0; i < lan.sim().deviceCount(); ++i) after.push_back(lan.sim().device(i));
    return setsOf(lan.sim());
}

TEST(ModeWindowParityTest, ApplySendsWhatTheWindowsUpdateSends) {
    TempFolder folder;
    const std::string modeFile = folder.file("XMLTEST.XML");
    saveMode(modeFile);

    std::vector<sim::SimDevice> windowAfter, commandLineAfter;
    const std::vector<SentValue> window = windowSends(modeFile, windowAfter);
    const std::vector<SentValue> commandLine = commandLineSends(modeFile, commandLineAfter);

    ASSERT_EQ(window.size(), 9u) << "the mode exercises every rule";
    EXPECT_EQ(commandLine, window);
    EXPECT_EQ(commandLineAfter, windowAfter);
    EXPECT_EQ(commandLineAfter[0].name, std::string(30, 'n'));
    EXPECT_EQ(commandLineAfter[3].name, "Second");
    EXPECT_EQ(commandLineAfter[5].groupId, 70000 & 0xFFFF);
}

}  // namespace
}  // namespace kweave::clitest
