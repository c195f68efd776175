// A whole installation of 8 Tx and 24 Rx moved from one preset to another
// and back with kweave mode diff/apply, every value verified on the devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reading.h"
#include "mode_test_support.h"

namespace kweave::clitest {
namespace {

// Fleet size; the row-count assertions and the final count in expectFleetIn both expect exactly
// kTx + kRx = 32 devices.
constexpr int kTx = 8;
constexpr int kRx = 24;

class ModeFleetTest : public ::testing::Test {
protected:
    // Appends "--time 1" after the caller's arguments, and runMode then puts "mode" in front and
    // "--file <modeFile_>" at the end, so {"capture", "Day"} runs as "mode capture Day --time 1
    // --file <folder>/XMLTEST.XML".
    CliRun mode(std::vector<std::string> args) {
        args.insert(args.end(), {"--time", "1"});
        return runMode(modeFile_, args);
    }

    // Every device holds the name, group ID and device ID its row says.
    void expectFleetIn(const StoredMode& stored) {
        // Counts matched rows rather than devices, so the check at the end only holds when the
        // matches add up to exactly 32 across the whole fleet.
        int checked = 0;
        for (int i = 0; i < lan_.sim().deviceCount(); ++i) {
            const sim::SimDevice device = lan_.sim().device(i);
            // Kind 1 is looked up among the Tx rows and any other kind among the Rx rows; columns
            // are 0 device ID, 1 name, 2 group ID, 3 MAC text.
            const ModeRows& rows = device.kind == 1 ? stored.tx : stored.rx;
            for (const ModeRow& row : rows.rows()) {
                // Rows are matched by MAC text, so the order of rows in the stored mode does not
                // matter here.
                if (row[3] != macText(device)) continue;
                SCOPED_TRACE(row[3]);
                EXPECT_EQ(device.name, row[1]);
                // Compared as decimal text, so a row holding "03" would not match a device in
                // group 3.
                EXPECT_EQ(std::to_string(device.groupId), row[2]);
                EXPECT_EQ(std::to_string(device.deviceId), row[0]);
                ++checked;
            }
        }
        EXPECT_EQ(checked, kTx + kRx);
    }

    // Declared before modeFile_ because members are initialised in declaration order and modeFile_
    // is built from folder_.file().
    TempFolder folder_;
    const std::string modeFile_ = folder_.file("XMLTEST.XML");
    SimulatedLan lan_{sim::makeFleet(kTx, kRx, 1234)};
};

TEST_F(ModeFleetTest, DiffAndApplyMoveTheFleetBetweenPresetsAndVerifyIt) {
    ASSERT_EQ(mode({"capture", "Day"}).exitCode, 0);
    const StoredMode day = readStored(modeFile_, "Day");
    ASSERT_EQ(day.tx.rowCount(), kTx);
    ASSERT_EQ(day.rx.rowCount(), kRx);

    // Night: every receiver watches the next transmitter, the transmitters
    // get evening names and every third receiver a new device ID.
    StoredMode night = day;
    // Every transmitter name gets the "Night " prefix, so all 8 Tx rows change; this is why
    // expectedChanges starts at kTx.
    for (int i = 0; i < kTx; ++i) night.tx.setCellText(i, 1, "Night " + day.tx.cellText(i, 1));
    for (int i = 0; i < kRx; ++i) {
        // Receiver i takes the group ID of transmitter (i + 1) % 8, so Rx 7 takes Tx 0's and Rx 8
        // takes Tx 1's; whether this is a change depends on the captured Day values, so it is
        // counted afterwards.
        night.rx.setCellText(i, 2, day.tx.cellText((i + 1) % kTx, 2));
        // Receivers 0, 3, ..., 21 (8 of them) get device IDs 100, 103, ..., 121.
        if (i % 3 == 0) night.rx.setCellText(i, 0, std::to_string(100 + i));
    }
    ModeFileXml(modeFile_).addXmlModeNode("Night", night.tx, night.rx);
    // One change per value that differs as text; a receiver whose new group ID equals its old one
    // adds nothing.
    int expectedChanges = kTx;
    for (int i = 0; i < kRx; ++i) {
        expectedChanges += night.rx.cellText(i, 2) != day.rx.cellText(i, 2) ? 1 : 0;
        expectedChanges += night.rx.cellText(i, 0) != day.rx.cellText(i, 0) ? 1 : 0;
    }

    // Cleared so that the check below sees only the diff's own traffic: every request must be code
    // 254, meaning diff sent no set or read.
    lan_.sim().clearRequests();
    const CliRun diff = mode({"diff", "Night", "--json"});
    ASSERT_EQ(diff.exitCode, 0) << diff.err;
    const auto diffJson = parseJson(diff.out);
    ASSERT_TRUE(diffJson) << diff.out;
    EXPECT_EQ(diffJson->at("changes").size(), static_cast<size_t>(expectedChanges));
    for (const sim::RecordedRequest& r : lan_.sim().requests()) EXPECT_EQ(r.code, 254);

    const CliRun apply = mode({"apply", "Night", "--json"});
    ASSERT_EQ(apply.exitCode, 0) << apply.err << apply.out;
    const auto applyJson = parseJson(apply.out);
    ASSERT_TRUE(applyJson) << apply.out;
    EXPECT_EQ(applyJson->at("failed").get<int64_t>(), 0);
    EXPECT_EQ(applyJson->at("absent").get<int64_t>(), 0);
    // With nothing failed or absent, each of the 32 devices must land in exactly one of took or
    // unchanged.
    EXPECT_EQ(applyJson->at("took").get<int64_t>() + applyJson->at("unchanged").get<int64_t>(), kTx + kRx);
    expectFleetIn(night);
    // A second diff finding nothing shows the values read back from the devices now match Night.
    EXPECT_EQ(mode({"diff", "Night"}).out, "mode \"Night\": nothing to change\n");

    // Applying Day moves the fleet back, and expectFleetIn(day) checks every device against the
    // captured rows.
    const CliRun back = mode({"apply", "Day"});
    ASSERT_EQ(back.exitCode, 0) << back.err << back.out;
    expectFleetIn(day);
}

}  // namespace
}  // namespace kweave::clitest
