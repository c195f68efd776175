// Firmware upgrades on the device side: which chunks a device takes, the
// image it assembles, the "writing" polls and the outcome, and the faults
// that strike single chunks or single commands.
#include <algorithm>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim_fixture.h"
#include "wine_skip.h"

namespace kweave::sim::test {
namespace {

using ::testing::SizeIs;

// Values of the type byte in a chunk header. In the cases below, a transmitter accepts kTxFirmware
// and kEncoderFirmware, and a receiver accepts only kRxFirmware.
constexpr uint8_t kRxFirmware = 0;
constexpr uint8_t kTxFirmware = 1;
constexpr uint8_t kEncoderFirmware = 2;
// The largest chunk length a device accepts; a length of kChunk + 1 is rejected with 243.
constexpr uint32_t kChunk = 8192;
// The largest total a device accepts; one byte more is rejected with 241.
constexpr uint32_t k64MiB = 64u << 20;
// Listening time used wherever no answer is expected. It is kept short so that silent cases do not
// spend the full 1500 ms default.
constexpr milliseconds kNoReply{300};

// Most significant byte first: 20000 (0x4E20) appends 00 00 4E 20.
void appendBe32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// An image whose bytes do not repeat every 256, so a chunk stored at the
// wrong place shows.
Bytes imageOf(std::size_t size, uint8_t salt = 0) {
    Bytes image(size);
    // Byte i is (i*31 + i/251 + salt) mod 256. The i/251 term keeps positions 256 apart from
    // matching: byte 0 is salt, but byte 256 is 7937 mod 256 + salt = salt + 1.
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 31 + i / 251 + salt);
    return image;
}

// count and dataSize are kept apart so a case can send a length field that disagrees with the data
// actually appended.
struct Chunk {
    uint8_t type;
    uint32_t total;
    uint32_t offset;
    uint32_t count;        // the length field
    std::size_t dataSize;  // the data bytes that follow
};

// A chunk whose length field and data are both a full kChunk.
Chunk full(uint8_t type, uint32_t total, uint32_t offset) { return {type, total, offset, kChunk, kChunk}; }

// Layout: the type byte, then total, offset and length, each as four big-endian bytes, so the
// header is 13 bytes. After it come dataSize bytes taken from the image at offset + i; past the
// image's end, the low byte of that position is used, which gives image-less cases fixed filler.
Bytes chunkPayload(const Chunk& c, const Bytes& image = {}) {
    Bytes p{c.type};
    appendBe32(p, c.total);
    appendBe32(p, c.offset);
    appendBe32(p, c.count);
    for (std::size_t i = 0; i < c.dataSize; ++i) {
        const std::size_t at = c.offset + i;
        p.push_back(at < image.size() ? image[at] : static_cast<uint8_t>(at));
    }
    return p;
}

// The chunks of an image as an uploader cuts them.
std::vector<Chunk> chunksOf(uint8_t type, std::size_t size) {
    // For example, size 20000 gives offsets 0, 8192 and 16384 with lengths 8192, 8192 and 3616.
    // Size 0 gives no chunks.
    std::vector<Chunk> out;
    for (uint32_t offset = 0; offset < size; offset += kChunk) {
        const uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(kChunk, size - offset));
        out.push_back({type, static_cast<uint32_t>(size), offset, n, n});
    }
    return out;
}

class FirmwareTest : public SimulatorFixture {
protected:
    // The tests compare the result against status() or against an empty string where no answer
    // should come; quiet is how long askTcp listens.
    std::string sendChunk(int device, const Chunk& c, const Bytes& image = {},
                          milliseconds quiet = milliseconds(1500)) {
        return askTcp(fleet[device].ip, 37, chunkPayload(c, image), quiet);
    }
    // Code 39 with one zero byte. In these tests the answer is 0 before any complete upload, 1
    // while writing, and then the outcome: 2 or 3, depending on whether the behaviour was set to
    // succeed.
    std::string poll(int device, milliseconds quiet = milliseconds(1500)) {
        return askTcp(fleet[device].ip, 39, {0x00}, quiet);
    }
    // The reply to code carrying the single status byte value.
    static std::string status(int code, uint8_t value) { return reply(code, {value}); }
};

TEST_F(FirmwareTest, ADeviceTakesOnlyChunksThatFitItsUpload) {
    struct Step {
        Chunk chunk;
        uint8_t status;
    };
    struct Case {
        const char* what;
        bool tx;
        std::vector<Step> steps;
    };
    const uint32_t T = 20000;
    // Read from the table: 240 is a type the device kind does not take, 241 a total that is 0,
    // above 64 MiB, or changed mid-upload, 242 an offset that does not follow the upload, and 243
    // a length that is 0, above 8192, disagrees with the data or runs past the total. The last
    // case, wrong on every count, gets 240, the lowest status.
    const std::vector<Case> cases = {
        {"Tx firmware on a Tx", true, {{full(kTxFirmware, T, 0), 0}}},
        {"encoder firmware on a Tx", true, {{full(kEncoderFirmware, T, 0), 0}}},
        {"receiver firmware on a Tx", true, {{full(kRxFirmware, T, 0), 240}}},
        {"a type that does not exist", true, {{full(3, T, 0), 240}}},
        {"Tx firmware on an Rx", false, {{full(kTxFirmware, T, 0), 240}}},
        {"Rx firmware on an Rx", false, {{full(kRxFirmware, T, 0), 0}}},
        {"total size 0", false, {{{kRxFirmware, 0, 0, 1, 1}, 241}}},
        {"total size of 64 MiB", false, {{full(kRxFirmware, k64MiB, 0), 0}}},
        {"total size above 64 MiB", false, {{full(kRxFirmware, k64MiB + 1, 0), 241}}},
        {"total size changes mid-upload",
         true,
         {{full(kTxFirmware, T, 0), 0}, {full(kTxFirmware, T + 1, kChunk), 241}}},
        {"type changes mid-upload", true, {{full(kTxFirmware, T, 0), 0}, {full(kEncoderFirmware, T, kChunk), 240}}},
        {"continuing without an upload", false, {{full(kRxFirmware, T, kChunk), 242}}},
        {"skipping a chunk", false, {{full(kRxFirmware, T, 0), 0}, {{kRxFirmware, T, 2 * kChunk, 3616, 3616}, 242}}},
        {"a chunk sent twice",
         false,
         {{full(kRxFirmware, T, 0), 0}, {full(kRxFirmware, T, kChunk), 0}, {full(kRxFirmware, T, kChunk), 242}}},
        {"a rejected chunk leaves the upload as it was",
         false,
         {{full(kRxFirmware, T, 0), 0}, {full(kRxFirmware, T, 2 * kChunk), 242}, {full(kRxFirmware, T, kChunk), 0}}},
        {"offset 0 starts again, with another size",
         true,
         {{full(kTxFirmware, T, 0), 0},
          {full(kTxFirmware, T, kChunk), 0},
          {full(kEncoderFirmware, 3 * T, 0), 0},
          {full(kEncoderFirmware, 3 * T, kChunk), 0}}},
        {"length 0", true, {{{kTxFirmware, T, 0, 0, 0}, 243}}},
        {"length above 8192", true, {{{kTxFirmware, T, 0, kChunk + 1, kChunk + 1}, 243}}},
        {"length above the data", true, {{{kTxFirmware, T, 0, 100, 99}, 243}}},
        {"length below the data", true, {{{kTxFirmware, T, 0, 100, 101}, 243}}},
        {"past the total", true, {{{kTxFirmware, 100, 0, 101, 101}, 243}}},
        {"wrong in every way: the lowest status", false, {{{kTxFirmware, 0, 5, 0, 3}, 240}}},
    };
    int txCount = 0;
    int rxCount = 0;
    // Counts the transmitter and receiver cases so the fleet has exactly one device per case.
    for (const Case& c : cases) (c.tx ? txCount : rxCount)++;
    startWith(makeFleet(txCount, rxCount, 21, kFirstIp));

    int nextTx = 0;
    // Transmitter cases take devices 0 to txCount-1 and receiver cases the ones after them,
    // because makeFleet places transmitters first.
    int nextRx = txCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh device, so no upload state carries over from an earlier case.
        const int device = c.tx ? nextTx++ : nextRx++;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i + 1));
            EXPECT_EQ(sendChunk(device, c.steps[i].chunk), status(37, c.steps[i].status));
        }
        EXPECT_EQ(poll(device), status(39, 0));  // nothing complete, nothing written
        // No case sends a whole upload, so no case leaves an image behind.
        EXPECT_THAT(sim->uploadedImage(device), SizeIs(0));
    }
    // A chunk too short to hold its own header.
    EXPECT_EQ(askTcp(fleet[0].ip, 37, {kTxFirmware, 0, 0, 0x4E, 0x20, 0, 0, 0, 0, 0, 0, 0}), status(37, 243));
}

TEST_F(FirmwareTest, AWholeImageIsWrittenAndChangesTheVersionOfItsType) {
    struct Case {
        const char* what;
        bool tx;
        uint8_t type;
        std::size_t size;
        Simulator::FirmwareBehaviour behaviour;
        uint8_t outcome;
        std::function<Bytes(const SimDevice&)> versions;  // the version reply afterwards
    };
    // A transmitter's version reply is its Tx firmware name followed by its encoder firmware name,
    // each through name32.
    const auto txVersions = [](const std::string& tx, const std::string& encoder) {
        return concat(name32(tx), name32(encoder));
    };
    // Each behaviour is, in order, the counted writing polls, whether the write succeeds, and the
    // new version name. In the first case the empty name gives the old Tx version with "+1"
    // appended.
    const std::vector<Case> cases = {
        {"Tx firmware, derived version",
         true,
         kTxFirmware,
         20000,
         {3, true, ""},
         2,
         [&](const SimDevice& d) { return txVersions(d.txFirmwareVersion + "+1", d.encoderFirmwareVersion); }},
        {"encoder firmware, named version",
         true,
         kEncoderFirmware,
         kChunk + 1,
         {0, true, "ENC 9.9.9"},
         2,
         [&](const SimDevice& d) { return txVersions(d.txFirmwareVersion, "ENC 9.9.9"); }},
        {"Tx firmware that fails to write",
         true,
         kTxFirmware,
         kChunk,
         {2, false, "TX 9"},
         3,
         [&](const SimDevice& d) { return txVersions(d.txFirmwareVersion, d.encoderFirmwareVersion); }},
        {"Rx firmware of one byte",
         false,
         kRxFirmware,
         1,
         {1, true, "RX 3.0.0"},
         2,
         [](const SimDevice&) { return name32("RX 3.0.0"); }},
        {"Rx firmware that fails",
         false,
         kRxFirmware,
         3 * kChunk,
         {4, false, ""},
         3,
         [](const SimDevice& d) { return name32(d.rxFirmwareVersion); }},
    };
    // Three transmitters and two receivers, matching the three Tx cases and two Rx cases in the
    // table.
    startWith(makeFleet(3, 2, 33, kFirstIp));
    int nextTx = 0;
    int nextRx = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int device = c.tx ? nextTx++ : nextRx++;
        // Copied before anything changes, so the old versions, and the expected versions built
        // from them, do not depend on the upload.
        const SimDevice before = fleet[device];
        // Transmitters and receivers are asked for their versions with different codes.
        const int versionCode = c.tx ? 271 : 269;
        const std::string oldVersions = reply(versionCode,
                                              c.tx ? txVersions(before.txFirmwareVersion, before.encoderFirmwareVersion)
                                                   : name32(before.rxFirmwareVersion));
        sim->setFirmwareBehaviour(device, c.behaviour);
        // Before any upload, the poll reports 0.
        EXPECT_EQ(poll(device), status(39, 0));

        // An upload abandoned halfway does not mix into the next one.
        const Bytes abandoned = imageOf(3 * kChunk, 0x55);
        // Only the first chunk of a 3-chunk total is sent. The real upload then restarts at offset
        // 0 with another total, and the final image must hold none of these 0x55-salted bytes.
        EXPECT_EQ(sendChunk(device, full(c.type, 3 * kChunk, 0), abandoned), status(37, 0));

        const Bytes image = imageOf(c.size);
        // Cleared so that requestCount(37) below counts only the chunks of the real upload.
        sim->clearRequests();
        for (const Chunk& chunk : chunksOf(c.type, c.size)) {
            // Large frames arrive in pieces, as over a real link.
            ASSERT_TRUE(pc.sendTcpInPieces(fleet[device].ip, options.deviceTcpPort, 37, chunkPayload(chunk, image),
                                           3000, milliseconds(5)));
            // One chunk is sent per connection, so the reply must come before the next chunk goes
            // out.
            const std::vector<Arrival> got = pc.connections(milliseconds(1500), 1);
            ASSERT_THAT(got, SizeIs(1)) << "chunk at " << chunk.offset;
            EXPECT_EQ(hex(got[0].bytes), status(37, 0)) << "chunk at " << chunk.offset;
        }
        EXPECT_EQ(sim->uploadedImage(device), image);
        // Exactly one request per chunk, so none was repeated.
        EXPECT_EQ(sim->requestCount(37), static_cast<int>(chunksOf(c.type, c.size).size()));

        // Each counted writing poll answers 1.
        for (int i = 0; i < c.behaviour.writingPolls; ++i) EXPECT_EQ(poll(device), status(39, 1)) << "poll " << i;
        EXPECT_EQ(askTcp(fleet[device].ip, versionCode, {0x00}), oldVersions);  // nothing changes while writing
        EXPECT_EQ(poll(device), status(39, c.outcome));
        // The outcome is repeated on later polls, not reported once and then reset.
        EXPECT_EQ(poll(device), status(39, c.outcome));  // and it stays
        // On success the new version replaces only the one for the uploaded type; on failure both
        // versions stay as they were.
        EXPECT_EQ(askTcp(fleet[device].ip, versionCode, {0x00}), reply(versionCode, c.versions(before)));
    }
}

// A flash write that takes time: polls answer "writing" until the time is
// over and the counted polls are spent, whichever comes later.
TEST_F(FirmwareTest, AWriteThatTakesTimeAnswersWritingUntilItIsOver) {
    struct Case {
        const char* what;
        Simulator::FirmwareBehaviour behaviour;
        uint8_t outcome;
    };
    // The fifth value is the write time in seconds. The third case has 12 polls at 50 ms apart,
    // about 600 ms, which outlasts its 0.2 s.
    const std::vector<Case> cases = {
        {"time alone", {0, true, "RX 5", 1.0}, 2},
        {"a fraction of a second, then failure", {0, false, "", 0.5}, 3},
        {"the polls outlast the time", {12, true, "", 0.2}, 2},
    };
    // The pause between polls while the device answers "writing".
    constexpr auto kPollGap = milliseconds(50);
    startWith(makeFleet(0, static_cast<int>(cases.size()), 35, kFirstIp));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const int device = static_cast<int>(i);
        sim->setFirmwareBehaviour(device, c.behaviour);
        const Bytes image = imageOf(1000);
        // Started before the chunk is sent, so the measured time can only be longer than the
        // device's own write time, never shorter.
        const auto lastChunkSent = std::chrono::steady_clock::now();
        ASSERT_EQ(sendChunk(device, {kRxFirmware, 1000, 0, 1000, 1000}, image), status(37, 0));

        int writing = 0;
        std::string answer = poll(device);
        // The writing < 1000 bound ends the loop even if a device keeps answering "writing".
        while (answer == status(39, 1) && writing < 1000) {
            ++writing;
            std::this_thread::sleep_for(kPollGap);
            answer = poll(device);
        }
        const auto outcomeAfter = std::chrono::steady_clock::now() - lastChunkSent;
        EXPECT_EQ(answer, status(39, c.outcome));
        // Even with zero counted polls, the first poll after the chunk must find the device
        // writing.
        EXPECT_GE(writing, std::max(c.behaviour.writingPolls, 1)) << "the first poll finds the device writing";
        EXPECT_GE(outcomeAfter, std::chrono::duration<double>(c.behaviour.writingSeconds));
        EXPECT_EQ(poll(device), status(39, c.outcome));  // and it stays
    }
}

TEST_F(FirmwareTest, ChunkFaultsStrikeBeforeTheDeviceTakesTheChunk) {
    using Kind = Simulator::ChunkFaultKind;
    struct Case {
        const char* what;
        // The fault's values are its kind, the offset it strikes, the status a Reject answers
        // with, and how many sends it strikes. -1 is used in the "always" cases.
        Simulator::ChunkFault fault;
        std::vector<std::string> answers;  // to each send of the faulted chunk, until it is taken
    };
    // An empty string means no reply is expected; it also selects the shorter kNoReply listening
    // time below.
    const std::string none;
    const std::string taken = status(37, 0);
    const std::vector<Case> cases = {
        {"silent twice", {Kind::Silent, kChunk, 0, 2}, {none, none, taken}},
        {"rejected once", {Kind::Reject, kChunk, 255, 1}, {status(37, 255), taken}},
        {"rejected always, first chunk", {Kind::Reject, 0, 7, -1}, {status(37, 7), status(37, 7), status(37, 7)}},
        {"silent always, last chunk", {Kind::Silent, 2 * kChunk, 0, -1}, {none, none, none}},
        {"an offset no chunk has", {Kind::Reject, 100, 9, -1}, {}},
    };
    startWith(makeFleet(static_cast<int>(cases.size()), 0, 44, kFirstIp));
    const Bytes image = imageOf(20000);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const int device = static_cast<int>(i);
        sim->setChunkFault(device, c.fault);
        bool complete = true;
        for (const Chunk& chunk : chunksOf(kTxFirmware, image.size())) {
            // Only the chunk whose offset equals atOffset gets the faulted answers; every other
            // chunk must be taken at its first send.
            const bool faulted = chunk.offset == c.fault.atOffset;
            const std::vector<std::string> answers = faulted ? c.answers : std::vector<std::string>{taken};
            for (const std::string& expected : answers) {
                EXPECT_EQ(sendChunk(device, chunk, image, expected.empty() ? kNoReply : milliseconds(1500)), expected);
            }
            // If the faulted chunk is still not taken after its last send, the upload stops there.
            if (answers.back() != taken) {
                complete = false;
                break;
            }
        }
        // The device holds either the whole image or nothing, never a part of it.
        EXPECT_EQ(sim->uploadedImage(device), complete ? image : Bytes{});
        // With no firmware behaviour set, a complete upload polls 2 at once.
        EXPECT_EQ(poll(device), status(39, complete ? 2 : 0));  // other commands are answered all along
    }
}

TEST_F(FirmwareTest, AVanishedDeviceAnswersNothingUntilFaultsAreCleared) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    startWith(makeFleet(1, 1, 55, kFirstIp));
    const Bytes image = imageOf(20000);
    const std::vector<Chunk> chunks = chunksOf(kTxFirmware, image.size());
    // A Vanish fault on the second chunk, striking once.
    sim->setChunkFault(0, {Simulator::ChunkFaultKind::Vanish, kChunk, 0, 1});

    EXPECT_EQ(sendChunk(0, chunks[0], image), status(37, 0));
    // The second chunk and every request after it go unanswered, and a repeated send does not
    // bring the device back.
    EXPECT_EQ(sendChunk(0, chunks[1], image, kNoReply), "");
    EXPECT_EQ(sendChunk(0, chunks[1], image, kNoReply), "");
    EXPECT_EQ(poll(0, kNoReply), "");
    EXPECT_EQ(askByMac(fleet[0].mac, 82, {}, kNoReply), "");
    // A discovery broadcast is answered only by the other device, so the vanished device does not
    // answer UDP either.
    broadcast(254, Bytes(10, 0));
    const std::vector<Arrival> found = pc.datagrams(milliseconds(500));
    ASSERT_THAT(found, SizeIs(1));
    EXPECT_EQ(found[0].from, fleet[1].ip);  // the other device is still there
    // One for the first chunk plus two for the second.
    EXPECT_EQ(sim->requestCount(37), 3);    // heard, just not answered

    sim->clearFaults();
    EXPECT_EQ(poll(0), status(39, 0));
    // After the faults are cleared, the upload resumes at the second chunk, which shows the
    // vanished sends did not store it.
    for (std::size_t i = 1; i < chunks.size(); ++i) EXPECT_EQ(sendChunk(0, chunks[i], image), status(37, 0)) << i;
    EXPECT_EQ(sim->uploadedImage(0), image);
}

TEST_F(FirmwareTest, ACommandFaultTakesOverOneCodeAndLeavesTheCommandDone) {
    startWith(makeFleet(1, 0, 66, kFirstIp));
    Fault damaged;
    damaged.kind = FaultKind::BadPayloadChecksum;
    // A device-wide payload fault with no count.
    sim->setFault(0, damaged);
    Fault silentTwice;
    silentTwice.kind = FaultKind::Silent;
    silentTwice.times = 2;
    // A fault set for code 39 alone; it replaces the device-wide fault for that code for its two
    // uses.
    sim->setCommandFault(0, 39, silentTwice);

    // Other codes keep the device-wide fault.
    Bytes badGroup = frameBytes(
        20, {0x00, static_cast<uint8_t>(fleet[0].groupId >> 8), static_cast<uint8_t>(fleet[0].groupId)});
    // Raising the last byte turns the correct reply into the one the device-wide fault sends.
    ++badGroup.back();
    EXPECT_EQ(askTcp(fleet[0].ip, 19, {0x00}), hex(badGroup));

    EXPECT_EQ(poll(0, kNoReply), "");
    EXPECT_EQ(poll(0, kNoReply), "");
    Bytes badIdle = frameBytes(40, {0x00});
    ++badIdle.back();
    // Once both silent uses are spent, code 39 gets the device-wide damaged reply again.
    EXPECT_EQ(poll(0), hex(badIdle));  // spent: the device-wide fault applies again

    // Only the reply is lost: the device took the chunk, so the same chunk
    // sent again is out of place and the next one fits.
    sim->setFault(0, Fault{});
    const Bytes image = imageOf(20000);
    const std::vector<Chunk> chunks = chunksOf(kTxFirmware, image.size());
    EXPECT_EQ(sendChunk(0, chunks[0], image), status(37, 0));
    Fault silentOnce = silentTwice;
    silentOnce.times = 1;
    sim->setCommandFault(0, 37, silentOnce);
    EXPECT_EQ(sendChunk(0, chunks[1], image, kNoReply), "");
    // 242: the chunk was stored although its reply was lost, so sending it again is out of
    // sequence.
    EXPECT_EQ(sendChunk(0, chunks[1], image), status(37, 242));
    EXPECT_EQ(sendChunk(0, chunks[2], image), status(37, 0));
    EXPECT_EQ(sim->uploadedImage(0), image);

    // This command fault is never used, because clearFaults removes command faults along with the
    // device-wide one.
    sim->setCommandFault(0, 19, silentTwice);
    sim->clearFaults();
    EXPECT_EQ(askTcp(fleet[0].ip, 19, {0x00}),
              reply(19, {0x00, static_cast<uint8_t>(fleet[0].groupId >> 8), static_cast<uint8_t>(fleet[0].groupId)}));
}

// What a device hands its image observer: each whole image once, with its
// type and every byte as sent (0x1A and CR LF too), never a partial one.
TEST_F(FirmwareTest, EachWholeImageReachesTheObserverOnceAsSent) {
    struct Seen {
        Ipv4 ip;
        uint8_t type;
        Bytes image;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    Simulator::FirmwareBehaviour behaviour;
    // seen is filled by the callback and read after the uploads; the mutex guards it on both
    // sides.
    behaviour.imageReceived = [&](const SimDevice& d, uint8_t type, const std::vector<uint8_t>& image) {
        std::lock_guard lock(mutex);
        seen.push_back({d.ip, type, image});
    };
    startWith(makeFleet(1, 1, 5, kFirstIp));
    for (int device = 0; device < 2; ++device) sim->setFirmwareBehaviour(device, behaviour);

    // 16389 bytes, cut into three chunks with the last one 5 bytes long.
    Bytes image = imageOf(2 * kChunk + 5);
    const Bytes textModeTraps{0x1A, 0x0D, 0x0A, 0x0A, 0x0D, 0x00, 0x1A};
    // The traps fill positions 8189 to 8195, so they straddle the first chunk boundary.
    std::copy(textModeTraps.begin(), textModeTraps.end(), image.begin() + kChunk - 3);
    // A one-chunk start of a 3-chunk total on the receiver, later abandoned; it must not reach the
    // observer.
    EXPECT_EQ(sendChunk(1, full(kRxFirmware, 3 * kChunk, 0)), status(37, 0));  // abandoned halfway
    for (const Chunk& chunk : chunksOf(kRxFirmware, image.size()))
        ASSERT_EQ(sendChunk(1, chunk, image), status(37, 0)) << "chunk at " << chunk.offset;
    // The whole encoder upload fits in one chunk, so the transmitter completes it with the image's
    // first 8192 bytes.
    EXPECT_EQ(sendChunk(0, full(kEncoderFirmware, kChunk, 0), image), status(37, 0));

    std::lock_guard lock(mutex);
    // Exactly two images reach the observer, in the order their uploads completed; the abandoned
    // start adds none.
    ASSERT_THAT(seen, SizeIs(2));
    EXPECT_EQ(seen[0].ip, fleet[1].ip);
    EXPECT_EQ(seen[0].type, kRxFirmware);
    EXPECT_EQ(seen[0].image, image);
    EXPECT_EQ(seen[1].ip, fleet[0].ip);
    EXPECT_EQ(seen[1].type, kEncoderFirmware);
    EXPECT_EQ(seen[1].image, Bytes(image.begin(), image.begin() + kChunk));
}

}  // namespace
}  // namespace kweave::sim::test
