// kweave mode capture/diff/apply against simulated devices on loopback:
// capture stores what the scan found, diff sends nothing, apply sends what
// diff listed and reads every value back, and a device that does not take
// a value is named and fails the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "json_reading.h"
#include "mode_test_support.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Command codes as the simulator records them; each read code is its set code plus 2.
constexpr int kDiscovery = 254;
constexpr int kSetGroupId = 80;
constexpr int kGetGroupId = 82;
constexpr int kSetName = 84;
constexpr int kGetName = 86;
constexpr int kSetDeviceId = 88;
constexpr int kGetDeviceId = 90;

// Named so that the scan's order (by name) is the order below.
std::vector<sim::SimDevice> devices() {
    // Kind 1 is a transmitter and 0 a receiver, so the scan yields 2 Tx and 3 Rx; the last name,
    // outside ASCII, is checked after a capture and show round trip.
    std::vector<sim::SimDevice> list = {loopbackDevice(1, "A Stage Tx", 2), loopbackDevice(1, "B Foyer Tx", 3),
                                        loopbackDevice(0, "C Stage Left", 4), loopbackDevice(0, "D Stage Right", 5),
                                        loopbackDevice(0, "E Wohnzimmer Süd ✓", 6)};
    // Tx A is in group 1 and Tx B in group 2, with every receiver in group 1, so moving a receiver
    // to group 2 in saveEvening is a real change.
    list[0].groupId = 1;
    list[1].groupId = 2;
    for (size_t i = 2; i < list.size(); ++i) list[i].groupId = 1;
    return list;
}

// Columns in the order capture stores them (device ID, name, group ID, MAC text), which lets the
// capture test compare stored rows with rowOf directly.
ModeRow rowOf(const sim::SimDevice& device) {
    return {std::to_string(device.deviceId), device.name, std::to_string(device.groupId), macText(device)};
}

class ModeLiveTest : public ::testing::Test {
protected:
    // A new LAN with the devices as they were at the start.
    void freshLan() {
        // The old LAN is destroyed before the new one is built, so the two never exist at once.
        lan_.reset();
        lan_ = std::make_unique<SimulatedLan>(devices());
    }

    sim::Simulator& sim() { return lan_->sim(); }

    CliRun mode(std::vector<std::string> args) {
        args.insert(args.end(), {"--time", "1"});
        return runMode(modeFile_, args);
    }

    // The by-MAC requests of the run, in order: (code, MAC text).
    std::vector<std::pair<int, std::string>> byMacRequests(std::initializer_list<int> codes) {
        std::vector<std::pair<int, std::string>> out;
        for (const sim::RecordedRequest& r : sim().requests()) {
            if (std::find(codes.begin(), codes.end(), r.code) == codes.end() || r.payload.size() < 6) continue;
            // A default device used only to carry the MAC into macText.
            sim::SimDevice holder;
            std::copy_n(r.payload.begin(), 6, holder.mac.begin());
            out.emplace_back(r.code, macText(holder));
        }
        return out;
    }

    // Returns a copy taken at the time of the call, so tests call it again after a run to see the
    // updated values.
    sim::SimDevice device(int index) { return sim().device(index); }

    // Tx 0 renamed, Rx 2 to group 2 with a new device ID, Rx 3 to group 2;
    // Tx 1 and Rx 4 as they are.
    void saveEvening() {
        // Evening holds 4 changed values on 3 devices; the diff text, the set and read orders, and
        // the apply counts (3 took, 2 unchanged) below all rely on this.
        ModeRow tx0 = rowOf(device(0)), rx2 = rowOf(device(2)), rx3 = rowOf(device(3));
        tx0[1] = "A Main Stage";
        rx2[2] = "2";
        rx2[0] = "41";
        rx3[2] = "2";
        ModeFileXml(modeFile_).addXmlModeNode("Evening", ModeRows{tx0, rowOf(device(1))},
                                              ModeRows{rx2, rx3, rowOf(device(4))});
    }

    TempFolder folder_;
    const std::string modeFile_ = folder_.file("XMLTEST.XML");
    std::unique_ptr<SimulatedLan> lan_ = std::make_unique<SimulatedLan>(devices());
};

TEST_F(ModeLiveTest, CaptureStoresTheScannedDevicesAsTheWindowWouldSaveThem) {
    const CliRun run = mode({"capture", "Now"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The counts come from the scan: 2 devices of kind 1 and 3 of kind 0.
    EXPECT_EQ(run.out, "captured mode \"Now\" (2 Tx, 3 Rx) in " + modeFile_ + "\n");
    const StoredMode stored = readStored(modeFile_, "Now");
    // Rows are stored in scan order, Tx as devices 0 and 1 and Rx as devices 2 to 4.
    EXPECT_EQ(stored.tx, (ModeRows{rowOf(device(0)), rowOf(device(1))}));
    EXPECT_EQ(stored.rx, (ModeRows{rowOf(device(2)), rowOf(device(3)), rowOf(device(4))}));

    const CliRun shown = runMode(modeFile_, {"show", "Now", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const auto json = parseJson(shown.out);
    ASSERT_TRUE(json) << shown.out;
    // rx index 2 is device 4, whose non-ASCII name must survive the file and the JSON output
    // unchanged.
    EXPECT_EQ(json->at("rx")[2].at("name").get<std::string>(), "E Wohnzimmer Süd ✓");
}

// A capture over a mode file that cannot be loaded starts a new one, as the
// window's Save Mode does, and keeps the old bytes beside it; --no-repair
// refuses before anything is scanned.
TEST_F(ModeLiveTest, CaptureOverAFileThatCannotBeLoadedKeepsItAndStartsANewOne) {
    // Cut off inside an attribute value, so the file is readable but not well-formed XML.
    const std::string damaged = "<ROOT ID=\"12345\"><MODE NAME=\"Old";
    writeFile(modeFile_, damaged);
    const CliRun refused = mode({"capture", "Now", "--no-repair"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "kweave: the mode file " + modeFile_ +
                               " cannot be read or is not well-formed XML; it was left as it is\n");
    // No recorded request at all shows the refusal came before any scan.
    EXPECT_TRUE(sim().requests().empty()) << "refused before scanning";
    // The refused run wrote nothing, not even a .bak file.
    EXPECT_EQ(folderEntries(folder_.path()), std::vector<std::string>{"XMLTEST.XML"});

    const CliRun run = mode({"capture", "Now"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "kweave: the mode file " + modeFile_ +
                           " could not be read, so a new one was started; the old file is kept as " + modeFile_ +
                           ".bak\n");
    // The .bak file holds the damaged bytes exactly, and the new file contains only the fresh
    // capture with its 3 Rx rows.
    EXPECT_EQ(readFile(modeFile_ + ".bak"), damaged);
    EXPECT_EQ(storedNames(modeFile_), std::vector<std::string>{"Now"});
    EXPECT_EQ(readStored(modeFile_, "Now").rx.rowCount(), 3);
}

TEST_F(ModeLiveTest, CaptureOfAnExistingNameNeedsReplaceAndThenTakesItsPlace) {
    ASSERT_EQ(mode({"capture", "Now"}).exitCode, 0);
    // Cleared after the first capture so that the refused run is shown to send nothing.
    sim().clearRequests();
    const std::string before = readFile(modeFile_);
    const CliRun refused = mode({"capture", "Now"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("a mode named \"Now\" is already in " + modeFile_ + "; add --replace"));
    EXPECT_TRUE(sim().requests().empty()) << "refused before scanning";
    // The refused capture leaves the file byte for byte as it was.
    EXPECT_EQ(readFile(modeFile_), before);

    // Device 3 moves to group 7 after the first capture, so the replacing capture must come from a
    // new scan, not from the stored rows.
    sim::SimDevice changed = device(3);
    changed.groupId = 7;
    sim().setDevice(3, changed);
    // "Later" is added after the first "Now", and the expected name order puts "Now" after "Later"
    // once it is replaced.
    ModeFileXml(modeFile_).addXmlModeNode("Later", ModeRows{}, ModeRows{});
    const CliRun replaced = mode({"capture", "Now", "--replace", "--json"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_TRUE(parseJson(replaced.out)) << replaced.out;
    EXPECT_EQ(storedNames(modeFile_), (std::vector<std::string>{"Later", "Now"}));
    // Rx row 1 is device 3, and column 2 is its group ID.
    EXPECT_EQ(readStored(modeFile_, "Now").rx.cellText(1, 2), "7");
}

TEST_F(ModeLiveTest, DiffListsWhatApplyWouldSendAndSendsNothing) {
    saveEvening();
    const CliRun run = mode({"diff", "Evening", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Diff may only scan; any set or read request fails this.
    for (const sim::RecordedRequest& r : sim().requests()) EXPECT_EQ(r.code, kDiscovery);

    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ(json->at("mode").get<std::string>(), "Evening");
    EXPECT_TRUE(json->at("absent").empty());
    struct Expected {
        int device;
        std::string value, old, now;
    };
    // Changes come in device order, and within device 2 the group ID comes before the device ID.
    const Expected expected[] = {
        {0, "name", "A Stage Tx", "A Main Stage"},
        {2, "groupId", "1", "2"},
        {2, "deviceId", "4", "41"},
        {3, "groupId", "1", "2"},
    };
    const Json& changes = json->at("changes");
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& m = changes[i];
        EXPECT_EQ(m.at("kind").get<std::string>(), device(expected[i].device).kind == 1 ? "Tx" : "Rx");
        EXPECT_EQ(m.at("mac").get<std::string>(), macText(device(expected[i].device)));
        EXPECT_EQ(m.at("device").get<std::string>(), device(expected[i].device).name);
        EXPECT_EQ(m.at("value").get<std::string>(), expected[i].value);
        EXPECT_EQ(m.at("old").get<std::string>(), expected[i].old);
        EXPECT_EQ(m.at("new").get<std::string>(), expected[i].now);
        // For these short names and small numbers, the value sent is the new value exactly as
        // written.
        EXPECT_EQ(m.at("sent").get<std::string>(), expected[i].now);
    }

    // Without --verbose, standard error stays empty even when there are changes.
    EXPECT_EQ(run.err, "") << "the device link's lines only with --verbose";

    const CliRun text = mode({"diff", "Evening", "--verbose"});
    // The window's lines go to standard error, the table stays clean.
    EXPECT_THAT(text.err, HasSubstr("i :0, strRxChanelItem:2 change\n"));
    EXPECT_THAT(text.out, Not(HasSubstr("strRx")));
    // 4 values on devices 0, 2 and 3, matching saveEvening.
    EXPECT_THAT(text.out, HasSubstr("mode \"Evening\": 4 values to send to 3 devices\n"));
    // Each text row is tab-separated: kind, MAC, name, a readable label for the value, then old →
    // new.
    EXPECT_THAT(text.out, HasSubstr("Rx\t" + macText(device(2)) + "\tC Stage Left\tgroup ID\t1 → 2\n"));
    EXPECT_THAT(text.out, HasSubstr("\tname\t\"A Stage Tx\" → \"A Main Stage\"\n"));
}

TEST_F(ModeLiveTest, ApplySendsWhatDiffListedThenEveryValueReadsBack) {
    saveEvening();
    const CliRun diff = mode({"diff", "Evening", "--json"});
    const auto diffJson = parseJson(diff.out);
    ASSERT_TRUE(diffJson) << diff.out;
    // Cleared so that byMacRequests sees only the apply's requests.
    sim().clearRequests();

    const CliRun run = mode({"apply", "Evening", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;

    // The sets went out in the order diff listed them.
    const std::vector<std::pair<int, std::string>> sets = byMacRequests({kSetGroupId, kSetName, kSetDeviceId});
    const Json& changes = diffJson->at("changes");
    ASSERT_EQ(sets.size(), changes.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        const std::string& value = changes[i].at("value").get<std::string>();
        // Maps each listed value name to its set code; sets[i].second checks that it went to the
        // same device.
        EXPECT_EQ(sets[i].first, value == "name" ? kSetName : value == "groupId" ? kSetGroupId : kSetDeviceId);
        EXPECT_EQ(sets[i].second, changes[i].at("mac").get<std::string>());
    }
    // Each changed value was read back from its device once.
    const auto reads = byMacRequests({kGetGroupId, kGetName, kGetDeviceId});
    // Reads go only to changed values, in the same order as the sets; devices 1 and 4 get none.
    EXPECT_EQ(reads, (std::vector<std::pair<int, std::string>>{{kGetName, macText(device(0))},
                                                               {kGetGroupId, macText(device(2))},
                                                               {kGetDeviceId, macText(device(2))},
                                                               {kGetGroupId, macText(device(3))}}));

    EXPECT_EQ(device(0).name, "A Main Stage");
    EXPECT_EQ(device(2).groupId, 2);
    EXPECT_EQ(device(2).deviceId, 41);
    EXPECT_EQ(device(3).groupId, 2);

    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    // took counts devices 0, 2 and 3, and unchanged counts devices 1 and 4.
    EXPECT_EQ(json->at("took").get<int64_t>(), 3);
    EXPECT_EQ(json->at("unchanged").get<int64_t>(), 2);
    EXPECT_EQ(json->at("failed").get<int64_t>(), 0);
    EXPECT_EQ(json->at("absent").get<int64_t>(), 0);
    const Json& outcomes = json->at("devices");
    // One outcome per row, Tx rows first, so index 2 is device 2's row.
    ASSERT_EQ(outcomes.size(), 5u);
    const Json& rx2 = outcomes[2];
    EXPECT_EQ(rx2.at("mac").get<std::string>(), macText(device(2)));
    EXPECT_EQ(rx2.at("result").get<std::string>(), "took");
    ASSERT_EQ(rx2.at("values").size(), 2u);
    // Index 1 is the device ID, because the group ID comes first for this device.
    const auto& deviceIdOutcome = rx2.at("values")[1];
    EXPECT_EQ(deviceIdOutcome.at("value").get<std::string>(), "deviceId");
    EXPECT_EQ(deviceIdOutcome.at("set").get<std::string>(), "confirmed");
    EXPECT_EQ(deviceIdOutcome.at("readBack").get<std::string>(), "41");
    EXPECT_EQ(deviceIdOutcome.at("result").get<std::string>(), "took");

    // The fleet is in the mode now: nothing left to send.
    const CliRun again = mode({"diff", "Evening"});
    // After the apply, the values read back match Evening, so a second diff finds nothing.
    EXPECT_EQ(again.out, "mode \"Evening\": nothing to change\n");
}

TEST_F(ModeLiveTest, ADeviceThatDoesNotTakeItsValueIsNamedAndFailsTheApply) {
    // refuse sets up the fault on the fresh simulator; set and readBack are what the failing value
    // must report.
    struct Case {
        const char* what;
        std::function<void(sim::Simulator&)> refuse;
        std::string set;
        std::string readBack;
    };
    const Case cases[] = {
        {"no reply to the set", [](sim::Simulator& s) { s.setCommandFault(3, kSetGroupId, {sim::FaultKind::Silent}); },
         "no reply", "2"},
        {"acknowledged, but the old value stays",
         [](sim::Simulator& s) {
             // The group ID read of device 3 answers with a fixed payload, so the set is confirmed
             // but the value reads back as 1.
             s.setReplyPayload(3, kGetGroupId, {0x00, 0x00, 0x01});
         },
         "confirmed", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the original devices with no faults left over from the previous
        // case; saveEvening then reads its rows from these fresh devices.
        freshLan();
        saveEvening();
        c.refuse(sim());

        const CliRun run = mode({"apply", "Evening", "--json"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const auto json = parseJson(run.out);
        ASSERT_TRUE(json) << run.out;
        EXPECT_EQ(json->at("failed").get<int64_t>(), 1);
        // Devices 0 and 2 still took their values; only device 3, with its single group ID change,
        // failed.
        EXPECT_EQ(json->at("took").get<int64_t>(), 2);
        const Json& refused = json->at("devices")[3];
        EXPECT_EQ(refused.at("mac").get<std::string>(), macText(device(3)));
        EXPECT_EQ(refused.at("result").get<std::string>(), "failed");
        // Device 3 has only one changed value, its group ID.
        const auto& value = refused.at("values").at(0);
        EXPECT_EQ(value.at("set").get<std::string>(), c.set);
        EXPECT_EQ(value.at("readBack").get<std::string>(), c.readBack);
        EXPECT_EQ(value.at("result").get<std::string>(), "failed");
        // The others went on and took theirs.
        EXPECT_EQ(device(2).groupId, 2);
        EXPECT_EQ(device(0).name, "A Main Stage");
        // Removed so the next case saves Evening into a file that does not already hold it.
        ModeFileXml(modeFile_).removeXmlModeNode("Evening");
    }
}

TEST_F(ModeLiveTest, ApplyInTextNamesTheFailureAndTheSummaryCountsIt) {
    saveEvening();
    // The same fixed read reply as the second case above, so device 3's group ID reads back as 1.
    sim().setReplyPayload(3, kGetGroupId, {0x00, 0x00, 0x01});
    const CliRun run = mode({"apply", "Evening"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out,
                HasSubstr("Rx\t" + macText(device(3)) + "\tD Stage Right\tfailed\tgroup ID 1 → 2: reads back 1\n"));
    // An unchanged row ends with an empty last field.
    EXPECT_THAT(run.out, HasSubstr("Tx\t" + macText(device(1)) + "\tB Foyer Tx\tunchanged\t\n"));
    EXPECT_THAT(run.out, HasSubstr("mode \"Evening\": 2 took, 1 failed, 2 unchanged, 0 absent\n"));
}

TEST_F(ModeLiveTest, RowsOfDevicesNotOnTheLanAreListedAndNothingIsSentToThem) {
    // A MAC that no simulated device has; the Tx list pairs it with device 0 as it is now.
    const ModeRow ghost{"9", "Ghost", "4", "0A0B0C0D0E0F"};
    ModeFileXml(modeFile_).addXmlModeNode("Ghostly", ModeRows{ghost, rowOf(device(0))}, ModeRows{});

    const CliRun diff = mode({"diff", "Ghostly", "--json"});
    ASSERT_EQ(diff.exitCode, 0) << diff.err;
    const auto diffJson = parseJson(diff.out);
    ASSERT_TRUE(diffJson) << diff.out;
    // Device 0's row already matches, so the only entry is the absent row.
    EXPECT_TRUE(diffJson->at("changes").empty());
    ASSERT_EQ(diffJson->at("absent").size(), 1u);
    EXPECT_EQ(diffJson->at("absent")[0].at("mac").get<std::string>(), "0A0B0C0D0E0F");
    EXPECT_EQ(diffJson->at("absent")[0].at("name").get<std::string>(), "Ghost");

    const CliRun apply = mode({"apply", "Ghostly"});
    // Diff exits 0 with an absent row, but apply exits 1.
    EXPECT_EQ(apply.exitCode, 1);
    EXPECT_THAT(apply.out, HasSubstr("Tx\t0A0B0C0D0E0F\tGhost\tabsent\tnot found by the scan\n"));
    // The one unchanged device is device 0.
    EXPECT_THAT(apply.out, HasSubstr("0 took, 0 failed, 1 unchanged, 1 absent"));
    // Neither run sent anything but discovery to any device.
    for (const sim::RecordedRequest& r : sim().requests()) EXPECT_EQ(r.code, kDiscovery);
}

}  // namespace
}  // namespace kweave::clitest
