// kweave upgrade --all-tx|--all-rx: one image into every device of a kind,
// several at a time, on a simulated fleet of 8 transmitters and 24
// receivers; failures are summed up, not hidden, and Ctrl-C lets the
// devices under way finish and starts no other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"
#include "stop_request.h"

namespace kweave::clitest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr int kTx = 8;
constexpr int kRx = 24;
constexpr int kChunk = 37;
constexpr int kDiscovery = 254;
constexpr int rx(int number) { return kTx + number - 1; }

class FleetUpgradeTest : public ::testing::Test {
protected:
    bool chunkReached(int index) {
        for (const sim::RecordedRequest& r : lan_.sim().requests()) {
            if (r.code == kChunk && r.deviceIndex == index) return true;
        }
        return false;
    }

    const std::vector<sim::SimDevice> fleet_ = routedFleet(kTx, kRx, 40);
    SimulatedLan lan_{fleet_};
    const ImageFile image_{20000};  // three chunks
};

TEST_F(FleetUpgradeTest, EveryReceiverGetsTheImageWithASummary) {
    const CliRun run = runKweave({"upgrade", "--all-rx", image_.path(), "--time", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (int i = 0; i < kTx + kRx; ++i) {
        if (i < kTx) EXPECT_FALSE(chunkReached(i)) << "transmitter " << i;
        else EXPECT_EQ(lan_.sim().uploadedImage(i), image_.bytes()) << "receiver " << i;
    }
    EXPECT_THAT(run.out, testing::StartsWith("KIND\tID\tNAME\tGROUP\tIP\tMAC\tRESULT\tTIME\tDETAIL\n"));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + kRx + 1);
    EXPECT_THAT(run.out, HasSubstr("\t" + macText(fleet_[rx(1)]) + "\tupgraded\t"));
    EXPECT_THAT(run.out, EndsWith("\n24 of 24 receivers upgraded\n"));
    // Which device of how many, before and after each one.
    EXPECT_THAT(run.err, HasSubstr("[1/24] Rx "));
    EXPECT_THAT(run.err, HasSubstr("[24/24] upgrade finished successfully\n"));
}

TEST_F(FleetUpgradeTest, FailingReceiversFailTheRunWhileTheOthersAreUpgraded) {
    sim::Simulator& sim = lan_.sim();
    sim::Simulator::FirmwareBehaviour failing;
    failing.succeed = false;
    sim.setFirmwareBehaviour(rx(6), failing);
    sim.setChunkFault(rx(9), {sim::Simulator::ChunkFaultKind::Reject, 8192, 242, -1});
    sim::SimDevice away = sim.device(rx(12));
    away.ip = {198, 18, 0, 12};  // outside the PC's subnet: skipped, never contacted
    sim.setDevice(rx(12), away);

    const CliRun run = runKweave({"upgrade", "--all-rx", image_.path(), "--time", "1", "--json"});
    EXPECT_EQ(run.exitCode, 1);
    const Json summary = parsedJson(run.out);
    EXPECT_EQ(member(summary, "firmwareType").get<std::string>(), "rx");
    EXPECT_EQ(member(summary, "file").get<std::string>(), image_.path());
    EXPECT_EQ(member(summary, "upgraded").get<int64_t>(), 21);
    EXPECT_EQ(member(summary, "failed").get<int64_t>(), 2);
    EXPECT_EQ(member(summary, "skipped").get<int64_t>(), 1);
    EXPECT_EQ(member(summary, "notStarted").get<int64_t>(), 0);

    struct Expected {
        std::string result;
        int64_t status;  // -1: null
        std::string message;
    };
    std::map<std::string, Expected> special = {
        {macText(fleet_[rx(6)]), {"failed", 3, "the device reports that the upgrade failed (3)"}},
        {macText(fleet_[rx(9)]), {"failed", 242, "device rejected the image: wrong upload position (242)"}},
        {macText(fleet_[rx(12)]),
         {"skipped", -1, "not sent: 198.18.0.12 is outside the PC's subnet; only commands by MAC reach it"}},
    };
    const auto& results = member(summary, "results");
    ASSERT_EQ(results.size(), static_cast<size_t>(kRx));
    for (const Json& result : results) {
        const std::string mac = member(result, "mac").get<std::string>();
        SCOPED_TRACE(mac);
        const auto it = special.find(mac);
        const Expected expected = it != special.end() ? it->second
                                                      : Expected{"upgraded", 2, "upgrade finished successfully"};
        EXPECT_EQ(member(result, "result").get<std::string>(), expected.result);
        if (expected.status < 0) EXPECT_TRUE(member(result, "status").is_null());
        else EXPECT_EQ(member(result, "status").get<int64_t>(), expected.status);
        EXPECT_EQ(member(result, "message").get<std::string>(), expected.message);
        EXPECT_TRUE(member(result, "milliseconds").is_number_integer());
    }
    EXPECT_FALSE(chunkReached(rx(12)));
    EXPECT_EQ(sim.uploadedImage(rx(7)), image_.bytes());
}

TEST_F(FleetUpgradeTest, EncoderImageGoesToEveryTransmitter) {
    const CliRun run = runKweave({"upgrade", "--all-tx", image_.path(), "--type", "encoder", "--time", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, EndsWith("\n8 of 8 transmitters upgraded\n"));
    for (const sim::RecordedRequest& r : lan_.sim().requests()) {
        if (r.code != kChunk) continue;
        EXPECT_LT(r.deviceIndex, kTx);
        ASSERT_FALSE(r.payload.empty());
        EXPECT_EQ(r.payload[0], 2) << "encoder firmware type";
    }
    for (int i = 0; i < kTx; ++i) EXPECT_EQ(lan_.sim().uploadedImage(i), image_.bytes());
}

TEST_F(FleetUpgradeTest, DryRunListsTheTargetsAndSendsOnlyTheScan) {
    const CliRun json = runKweave({"upgrade", "--all-tx", image_.path(), "--dry-run", "--time", "1", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const Json plan = parsedJson(json.out);
    EXPECT_TRUE(member(plan, "dryRun").is_boolean());
    EXPECT_TRUE(member(plan, "dryRun").get<bool>());
    EXPECT_EQ(member(plan, "firmwareType").get<std::string>(), "tx");
    EXPECT_EQ(member(plan, "size").get<int64_t>(), 20000);
    std::set<std::string> targets;
    for (const Json& target : member(plan, "targets")) {
        EXPECT_EQ(member(target, "kind").get<std::string>(), "Tx");
        EXPECT_EQ(member(target, "plan").get<std::string>(), "upgrade");
        targets.insert(member(target, "mac").get<std::string>());
    }
    std::set<std::string> transmitters;
    for (int i = 0; i < kTx; ++i) transmitters.insert(macText(fleet_[i]));
    EXPECT_EQ(targets, transmitters);

    const CliRun text = runKweave({"upgrade", "--all-rx", image_.path(), "--dry-run", "--time", "1"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_THAT(text.out, EndsWith("\ndry run: 24 of 24 receivers would get " + image_.path() +
                                   " (20000 bytes, rx firmware); nothing was sent\n"));
    for (const sim::RecordedRequest& r : lan_.sim().requests()) EXPECT_EQ(r.code, kDiscovery);
}

TEST_F(FleetUpgradeTest, CtrlCFinishesTheDevicesUnderWayAndStartsNoOther) {
    // Each upgrade writes for a while, so the interrupt lands while the
    // first devices are under way.
    sim::Simulator::FirmwareBehaviour slow;
    slow.writingPolls = 15;
    for (int i = rx(1); i <= rx(kRx); ++i) lan_.sim().setFirmwareBehaviour(i, slow);
    // Answers a little late, so that while devices that are writing free
    // their places, the later ones still start well after the interrupt.
    for (int i = rx(1); i <= rx(kRx); ++i) lan_.sim().setLatency(i, {30, 0});
    const auto receiversSent = [&] {
        int sent = 0;
        for (int i = rx(1); i <= rx(kRx); ++i) sent += chunkReached(i) ? 1 : 0;
        return sent;
    };

    for (const int parallel : {1, 4}) {
        SCOPED_TRACE(parallel);
        lan_.sim().clearRequests();
        auto run = std::async(std::launch::async, [&] {
            return runKweave({"upgrade", "--all-rx", image_.path(), "--time", "1", "--json", "--parallel",
                              std::to_string(parallel)});
        });
        while (receiversSent() < parallel) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::deliverStopRequest();
        const CliRun result = run.get();

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.err, HasSubstr("interrupted; the remaining devices are not upgraded"));
        const Json summary = parsedJson(result.out);
        // One at a time, the first device is still writing when the
        // interrupt lands. Several at a time, a device writing its flash
        // frees its place, so a few more may have started by then; either
        // way every device that got its image finished and no other started.
        const int64_t started = receiversSent();
        if (parallel == 1) {
            EXPECT_EQ(started, 1);
        }
        EXPECT_GE(started, parallel);
        EXPECT_LT(started, kRx);
        EXPECT_EQ(member(summary, "upgraded").get<int64_t>(), started);
        EXPECT_EQ(member(summary, "notStarted").get<int64_t>(), kRx - started);
        // Devices start in the summary's order: the first ones ran to the end.
        const auto& results = member(summary, "results");
        ASSERT_EQ(results.size(), static_cast<size_t>(kRx));
        for (size_t i = 0; i < results.size(); ++i) {
            const bool ran = static_cast<int64_t>(i) < started;
            EXPECT_EQ(member(results[i], "result").get<std::string>(), ran ? "upgraded" : "not-started") << i;
        }
    }
}

// Not on a terminal, the progress is a log of whole lines; with several
// devices at once each line says whose it is, one at a time it reads as
// it always did.
TEST_F(FleetUpgradeTest, ProgressLogLinesStayWholeAndSayWhoseTheyAre) {
    struct Case {
        std::string parallel;
        bool counterOnEveryLine;
    };
    const Case cases[] = {{"1", false}, {"8", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parallel);
        const CliRun run = runKweave({"upgrade", "--all-rx", image_.path(), "--time", "1", "--parallel", c.parallel});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::regex line(
            R"((\[(\d+)/24\] )?(Rx \d+ ".*" 127\.0\.0\.\d+ \([0-9A-F]{12}\)|sent \d+% \(\d+ of 20000 bytes\)|)"
            R"(image sent; the device is writing the firmware|upgrade finished successfully))");
        std::map<std::string, std::vector<std::string>> byDevice;
        std::istringstream lines(run.err);
        std::string device;
        for (std::string text; std::getline(lines, text);) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(text, match, line)) << "not a whole line: " << text;
            // One at a time, the upload's lines belong to the device announced last.
            if (match[2].matched) device = match[2];
            else EXPECT_FALSE(c.counterOnEveryLine) << text;
            byDevice[device].push_back(match[3]);
        }
        ASSERT_EQ(byDevice.size(), static_cast<size_t>(kRx));
        for (const auto& [counter, texts] : byDevice) {
            SCOPED_TRACE(counter);
            ASSERT_GE(texts.size(), 3u);
            EXPECT_THAT(texts.front(), ::testing::StartsWith("Rx "));
            EXPECT_EQ(texts[1], "sent 0% (0 of 20000 bytes)");
            EXPECT_EQ(texts.back(), "upgrade finished successfully");
        }
    }
}

}  // namespace
}  // namespace kweave::clitest
