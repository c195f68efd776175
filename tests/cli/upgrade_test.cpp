// kweave upgrade: a small image into simulated devices, the device's verdicts
// in words, and the progress display on a terminal and in a log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "devicelink.h"
#include "progress_bar.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Request code of one image chunk, and the chunk size. 40000 bytes is four full chunks (32768)
// plus 7232, so a whole upload is five chunk requests.
constexpr int kChunk = 37;
constexpr int kChunkSize = 8192;

std::vector<uint8_t> testImage(size_t size) {
    std::vector<uint8_t> image(size);
    // The value is taken modulo 256, and the i >> 8 term changes from one 256-byte block to the
    // next. For example, i = 1 gives 131 and i = 256 gives 0 ^ 1 = 1, so the image is not uniform
    // and the uploadedImage comparison depends on where each byte lands.
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    return image;
}

class TempFile {
public:
    explicit TempFile(const std::vector<uint8_t>& bytes) {
        // The process ID and a per-process counter keep the path distinct for several files in one
        // process (file_ and the empty one) and for test processes running side by side.
        path_ = std::filesystem::temp_directory_path() /
                ("kweave-upgrade-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".pkg");
        std::ofstream file(path_, std::ios::binary);
        // An empty vector writes nothing, which leaves the zero-byte file that the empty-file case
        // needs.
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The file is removed when the object goes out of scope, so each fixture instance cleans up
    // its own image.
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

class UpgradeTest : public ::testing::Test {
protected:
    std::vector<uint8_t> sentChunkTypes() {
        std::vector<uint8_t> types;
        for (const sim::RecordedRequest& r : lan_.sim().requests()) {
            // Only chunk requests that carry a payload are kept. Their first byte is the image
            // type: 1 for tx, 2 for encoder, 0 for rx, per the success cases.
            if (r.code == kChunk && !r.payload.empty()) types.push_back(r.payload[0]);
        }
        return types;
    }

    const std::vector<uint8_t> image_ = testImage(40000);  // four full chunks and a short one
    TempFile file_{image_};
    SimulatedLan lan_{{loopbackDevice(1, "Upgrade Tx", 2), loopbackDevice(0, "Upgrade Rx", 3)}};
};

struct SuccessCase {
    const char* ip;
    const char* type;
    int device;
    uint8_t typeByte;
};

TEST_F(UpgradeTest, EachImageTypeArrivesWholeAndSucceeds) {
    // Both transmitter image types go to device 0; only the rx image goes to the receiver.
    const SuccessCase cases[] = {{"127.0.0.2", "tx", 0, 1}, {"127.0.0.2", "encoder", 0, 2}, {"127.0.0.3", "rx", 1, 0}};
    for (const SuccessCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The request log is cleared so that sentChunkTypes sees only this case's five chunks.
        lan_.sim().clearRequests();
        sim::Simulator::FirmwareBehaviour behaviour;
        behaviour.writingPolls = 3;
        lan_.sim().setFirmwareBehaviour(c.device, behaviour);

        const CliRun run = runKweave({"upgrade", c.ip, file_.path(), "--type", c.type});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "upgrade finished successfully\n");
        EXPECT_EQ(lan_.sim().uploadedImage(c.device), image_);
        // Exactly five chunks, and every one carries this case's type byte.
        EXPECT_EQ(sentChunkTypes(), std::vector<uint8_t>(5, c.typeByte));
        // Not a terminal: plain lines, never a carriage return.
        EXPECT_THAT(run.err, HasSubstr("sent 0% (0 of 40000 bytes)\n"));
        EXPECT_THAT(run.err, Not(HasSubstr("\r")));
    }
}

TEST_F(UpgradeTest, TheNewVersionShowsAfterAnEncoderUpgrade) {
    sim::Simulator::FirmwareBehaviour behaviour;
    behaviour.newVersion = "ENC 4.0";
    lan_.sim().setFirmwareBehaviour(0, behaviour);
    ASSERT_EQ(runKweave({"upgrade", "127.0.0.2", file_.path(), "--type=encoder"}).exitCode, 0);
    // Reading encoder-version afterwards shows that the version set in the behaviour is what the
    // device reports once the upgrade is done.
    EXPECT_EQ(runKweave({"get", "127.0.0.2", "encoder-version"}).out, "ENC 4.0\n");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    // Run after the faults and the request log are cleared, so each case sets up its fault in a
    // fresh simulator state.
    std::function<void(sim::Simulator&)> arrange;
    std::string message;
    int chunksSent;
};

TEST_F(UpgradeTest, FailuresExitOneWithTheReasonInWords) {
    const FailureCase cases[] = {
        {"receiver image into a transmitter",
         {"upgrade", "127.0.0.2", file_.path(), "--type", "rx"},
         [](sim::Simulator&) {},
         "kweave: device rejected the image: invalid firmware type (240)\n",
         1},
        {"third chunk refused",
         {"upgrade", "127.0.0.3", file_.path(), "--type", "rx"},
         [](sim::Simulator& s) {
             // A reject at offset 2 * 8192 = 16384 is the third chunk, so three chunk requests are
             // recorded: two accepted and the refused one.
             s.setChunkFault(1, {sim::Simulator::ChunkFaultKind::Reject, 2 * kChunkSize, 242, -1});
         },
         "kweave: device rejected the image: wrong upload position (242)\n",
         3},
        {"device out of memory",
         {"upgrade", "127.0.0.3", file_.path(), "--type", "rx"},
         [](sim::Simulator& s) {
             // A reject at offset 0 stops the upload at the first chunk, so one chunk request is
             // recorded.
             s.setChunkFault(1, {sim::Simulator::ChunkFaultKind::Reject, 0, 255, -1});
         },
         "kweave: device rejected the image: the device could not allocate memory for the image (255)\n",
         1},
        {"writing the firmware fails",
         {"upgrade", "127.0.0.2", file_.path(), "--type", "tx"},
         [](sim::Simulator& s) {
             sim::Simulator::FirmwareBehaviour behaviour;
             behaviour.writingPolls = 2;
             behaviour.succeed = false;
             // All five chunks go through; only the device's final report is failure.
             s.setFirmwareBehaviour(0, behaviour);
         },
         "kweave: the device reports that the upgrade failed (3)\n",
         5},
        // Five sends of the second chunk, each waiting out the reply time.
        {"second chunk never answered",
         {"upgrade", "127.0.0.2", file_.path(), "--type", "tx"},
         [](sim::Simulator& s) {
             // Silence at offset 8192 on the transmitter gives one first chunk plus five sends of
             // the second, six in all.
             s.setChunkFault(0, {sim::Simulator::ChunkFaultKind::Silent, kChunkSize, 0, -1});
         },
         "kweave: a chunk could not be delivered (238)\n",
         6},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        lan_.sim().clearFaults();
        lan_.sim().clearRequests();
        c.arrange(lan_.sim());
        const CliRun run = runKweave(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // requestCount counts every send, retries included, which is how the silent case reaches
        // six.
        EXPECT_EQ(lan_.sim().requestCount(kChunk), c.chunksSent);
    }
}

TEST_F(UpgradeTest, ADeviceThatKeepsWritingEndsTheWaitAtTheCommitLimit) {
    // The limit is saved and put back straight after the run, so later tests get the previous
    // limit whatever this test's expectations find.
    const int savedLimit = IptvGetUploadCommitLimitMs();
    IptvSetUploadCommitLimitMs(400);
    sim::Simulator::FirmwareBehaviour behaviour;
    // A million polls keeps the device writing well past the 400 ms limit. The asserted text still
    // says "1 minute", so the test checks the message's wording, not the configured limit.
    behaviour.writingPolls = 1000000;
    lan_.sim().setFirmwareBehaviour(0, behaviour);
    const CliRun run = runKweave({"upgrade", "127.0.0.2", file_.path(), "--type", "tx"});
    IptvSetUploadCommitLimitMs(savedLimit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err,
                HasSubstr("still writing the firmware after 1 minute; whether the upgrade succeeded is unknown (1)"));
}

TEST_F(UpgradeTest, UnreadableOrEmptyFilesAreRefusedBeforeAnythingIsSent) {
    const TempFile empty{{}};
    // This path is never created, so opening it must fail.
    const std::string missing = file_.path() + ".missing";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {empty.path(), "is empty"},
        {missing, "cannot open"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const CliRun run = runKweave({"upgrade", "127.0.0.2", path, "--type", "tx"});
        // Exit 2, the same as usage errors. The empty-log check after the loop covers both cases,
        // because the log is not cleared between them.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr(message));
    }
    EXPECT_TRUE(lan_.sim().requests().empty());
}

// Runs the writer against an anonymous temporary file, then reads back everything it wrote.
std::string captured(const std::function<void(std::FILE*)>& write) {
    std::FILE* file = std::tmpfile();
    write(file);
    // The stream is flushed and then rewound, because it was just written to and reading must
    // start at its first byte.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[1024];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

TEST(ProgressBarTest, TerminalRedrawsOneLineAndEndsItOnce) {
    const std::string text = captured([](std::FILE* f) {
        // true selects terminal output; the total is 40000 bytes.
        cli::ProgressBar bar(f, true, 40000);
        bar.update(0, false);
        bar.update(0, false);  // nothing new: nothing drawn
        bar.update(20000, false);
        // The true flag marks the writing stage, whose line shows 100% even though only 32768 of
        // 40000 bytes were counted.
        bar.update(32768, true);
        bar.finish();
    });
    // Every draw starts with a carriage return to overwrite the line, and finish ends it with a
    // single newline.
    EXPECT_EQ(text, "\r" + cli::progressLine(0, 40000, false) + "\r" + cli::progressLine(20000, 40000, false) + "\r" +
                        cli::progressLine(32768, 40000, true) + "\n");
    EXPECT_THAT(cli::progressLine(20000, 40000, false), HasSubstr(" 50%"));
    EXPECT_THAT(cli::progressLine(32768, 40000, true), HasSubstr("100%"));
}

TEST(ProgressBarTest, LogGetsALineForEachNewTenthAndOneForWriting) {
    const std::string text = captured([](std::FILE* f) {
        cli::ProgressBar bar(f, false, 1000);
        // With a total of 1000: 0 prints 0%, 50 is still 0% and prints nothing, 120 prints 10%,
        // 150 is still 10%, and 550 jumps to 50% with nothing for the tenths in between.
        for (const int done : {0, 50, 120, 150, 550}) bar.update(done, false);
        bar.update(900, true);
        // A repeated writing update prints nothing more, and finish adds no line in log mode.
        bar.update(900, true);
        bar.finish();
    });
    EXPECT_EQ(text,
              "sent 0% (0 of 1000 bytes)\n"
              "sent 10% (120 of 1000 bytes)\n"
              "sent 50% (550 of 1000 bytes)\n"
              "image sent; the device is writing the firmware\n");
}

}  // namespace
}  // namespace kweave::clitest
