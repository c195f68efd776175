// The by-MAC list update against simulated devices on loopback: what goes
// out, in which order, what a failure leaves pending, and the dry check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "by_mac_update.h"
#include "device_lookup.h"
#include "loopback.h"

namespace kweave::test {
namespace {

// Request codes as the simulator records them, compared in order against sim().requests().
constexpr int kScanBoth = 2;
constexpr int kSetGroupId = 80;
constexpr int kSetName = 84;
constexpr int kSetDeviceId = 88;

// A ValueChange flattened for comparison: confirmed is sendResult == 0. The defaulted == lets
// whole vectors go to EXPECT_EQ.
struct Step {
    int kind;
    core::MacField field;
    std::string newText;
    bool confirmed;
    bool operator==(const Step&) const = default;
};

std::vector<Step> stepsOf(const core::ListUpdate& update) {
    std::vector<Step> steps;
    for (const core::ValueChange& c : update.changes) steps.push_back({c.kind, c.field, c.newText, c.sendResult == 0});
    return steps;
}

std::vector<int> codesOf(const sim::Simulator& sim) {
    std::vector<int> codes;
    for (const sim::RecordedRequest& r : sim.requests()) codes.push_back(r.code);
    return codes;
}

// A row showing exactly what the device holds.
core::ListRow rowOf(const sim::SimDevice& device) {
    // Group and ID are written with std::to_string, so an unchanged row equals the table as text
    // and counts as no change.
    return {core::macText(device.mac.data()), device.name, std::to_string(device.groupId),
            std::to_string(device.deviceId)};
}

class ByMacUpdate : public ::testing::Test {
protected:
    ByMacUpdate()
        : lan_({testDevice(DeviceKindTx, "Tx Zero", 2, 1), testDevice(DeviceKindRx, "Rx Zero", 3, 1),
                testDevice(DeviceKindRx, "Rx One", 4, 1)}) {
        // The scan fills the device tables that copyDeviceTable reads. Its requests are cleared so
        // codesOf sees only the update's requests.
        IptvScanDevices(kScanBoth, 1000);
        lan_.sim().clearRequests();
    }

    sim::Simulator& sim() { return lan_.sim(); }
    std::vector<DeviceEntry> table(int kind) { return core::copyDeviceTable(kind); }
    // Fresh table copies are taken on each call, so a later run starts from whatever earlier runs
    // confirmed.
    core::ListUpdate run(const core::ListRows& rows, const core::ListUpdateOptions& options = {}) {
        return core::runListUpdate(rows, table(DeviceKindTx), table(DeviceKindRx), options);
    }

    LoopbackLan lan_;
};

// Tx rows go before Rx rows, and within a row the order is name, group, then ID. The second tx row
// sends nothing because its values were confirmed. The failed group is sent once for each listing.
// The rx row has only a new name, so it produces one step.
TEST_F(ByMacUpdate, SendsTxRowsFirstAndWithinARowNameGroupThenIdAndKeepsFailuresPending) {
    // The first receiver's header checksum is broken on group replies: the
    // PC never sees them confirmed.
    sim().setCommandFault(1, kSetGroupId, sim::Fault{sim::FaultKind::BadHeaderChecksum});
    core::ListRow tx = rowOf(sim().device(0));
    tx.name = "Lobby";
    tx.groupId = "5";
    tx.deviceId = "9";
    core::ListRow rxFailing = rowOf(sim().device(1));
    rxFailing.groupId = "7";
    core::ListRow rx = rowOf(sim().device(2));
    rx.name = "Stage";
    // No scanned device has this MAC, so the row goes to update.absent and nothing is sent for it.
    const core::ListRow ghost{"0A0B0C0D0E0F", "Ghost", "1", "1"};
    // Each device listed twice: a confirmed value is not sent again, a
    // failed one is.
    const core::ListUpdate update = run({{tx, tx}, {rxFailing, rxFailing, ghost, rx}});

    const std::vector<Step> expected = {
        {DeviceKindTx, core::MacField::Name, "Lobby", true}, {DeviceKindTx, core::MacField::Group, "5", true},
        {DeviceKindTx, core::MacField::Id, "9", true},       {DeviceKindRx, core::MacField::Group, "7", false},
        {DeviceKindRx, core::MacField::Group, "7", false},   {DeviceKindRx, core::MacField::Name, "Stage", true},
    };
    EXPECT_EQ(stepsOf(update), expected);
    EXPECT_EQ(codesOf(sim()),
              (std::vector<int>{kSetName, kSetGroupId, kSetDeviceId, kSetGroupId, kSetGroupId, kSetName}));
    ASSERT_EQ(update.absent.size(), 1u);
    EXPECT_EQ(update.absent[0].name, "Ghost");

    EXPECT_EQ(sim().device(0).name, "Lobby");
    EXPECT_EQ(sim().device(2).name, "Stage");
    // The device table follows what was confirmed, and only that.
    const std::vector<DeviceEntry> txTable = table(DeviceKindTx), rxTable = table(DeviceKindRx);
    EXPECT_EQ(core::nameFieldText(txTable[0].name), "Lobby");
    EXPECT_EQ(txTable[0].groupId, 5);
    EXPECT_EQ(txTable[0].deviceId, 9);
    // The row is found by MAC because the test does not rely on table order.
    const int failing = core::indexOfMacText(rxTable.data(), static_cast<int>(rxTable.size()), rxFailing.mac);
    ASSERT_GE(failing, 0);
    EXPECT_EQ(rxTable[static_cast<size_t>(failing)].groupId, 1);
    EXPECT_TRUE(core::hasUnsentChanges({{}, {rxFailing}}, txTable, rxTable)) << "the group stays pending";
}

// keepGoing is true only on its first call, so just the name goes out. The group stays at the
// device's old 1 on both the device and its row.
TEST_F(ByMacUpdate, NothingMoreGoesOutOnceKeepGoingFails) {
    core::ListRow tx = rowOf(sim().device(0));
    tx.name = "Lobby";
    tx.groupId = "5";
    int asked = 0;
    core::ListUpdateOptions options;
    options.keepGoing = [&asked] { return ++asked == 1; };
    const core::ListUpdate update = run({{tx}, {}}, options);

    ASSERT_EQ(update.changes.size(), 1u);
    EXPECT_EQ(update.changes[0].field, core::MacField::Name);
    EXPECT_EQ(codesOf(sim()), std::vector<int>{kSetName});
    EXPECT_EQ(sim().device(0).groupId, 1);
}

// hasUnsentChanges compares rows with the tables, and the request log shows it sends nothing.
TEST_F(ByMacUpdate, TheDryCheckSeesWhatWouldGoOutAndSendsNothing) {
    const core::ListRows unchanged{{rowOf(sim().device(0))}, {rowOf(sim().device(1)), rowOf(sim().device(2))}};
    EXPECT_FALSE(core::hasUnsentChanges(unchanged, table(DeviceKindTx), table(DeviceKindRx)));

    core::ListRows edited = unchanged;
    edited.rx[1].deviceId = "04";  // cells compare as text: "04" is not "4"
    EXPECT_TRUE(core::hasUnsentChanges(edited, table(DeviceKindTx), table(DeviceKindRx)));
    EXPECT_TRUE(sim().requests().empty());
}

// 37 bytes are cut to the 32 the name field holds. cutNames keeps both forms. Because the
// comparison uses the cut form, the same typed row is no longer a change, although it is still
// reported as cut.
TEST_F(ByMacUpdate, ANameCutToWhatTheDeviceHoldsIsNoLongerAChange) {
    core::ListRow tx = rowOf(sim().device(0));
    tx.name = std::string(32, 'L') + "onger";
    const core::ListUpdate first = run({{tx}, {}});
    ASSERT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(sim().device(0).name, std::string(32, 'L'));
    ASSERT_EQ(first.cutNames.size(), 1u);
    EXPECT_EQ(first.cutNames[0].typed, tx.name);
    EXPECT_EQ(first.cutNames[0].shown, std::string(32, 'L'));

    // Clearing here means the emptiness check at the end covers only the second run.
    sim().clearRequests();
    EXPECT_FALSE(core::hasUnsentChanges({{tx}, {}}, table(DeviceKindTx), table(DeviceKindRx)));
    const core::ListUpdate again = run({{tx}, {}});
    EXPECT_TRUE(again.changes.empty());
    EXPECT_EQ(again.cutNames.size(), 1u) << "the row should still take the cut form";
    EXPECT_TRUE(sim().requests().empty());
}

}  // namespace
}  // namespace kweave::test
