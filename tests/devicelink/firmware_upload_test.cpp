// Firmware uploads to simulated devices on loopback: how an image is cut
// into chunks, what the device's answers make of the upload status, and how
// the commit is awaited.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "loopback.h"

namespace {

using kweave::sim::RecordedRequest;
using kweave::sim::Simulator;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;

// Request code of a firmware chunk; the status poll below is counted separately.
constexpr int kChunkCode = 37;
constexpr int kStatusCode = 39;
constexpr int kTx = 0;  // device indexes in every LAN below
constexpr int kRx = 1;

// Reads four bytes big-endian: 00 00 20 00 gives 8192.
uint32_t be32(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// A fixed pattern; the k / 251 term keeps it from repeating every 256 bytes (byte 0 is 0, byte 256
// is 1), so a chunk sent from the wrong offset shows as different data.
Bytes image(int size) {
    Bytes out(static_cast<size_t>(size));
    for (int k = 0; k < size; ++k) out[static_cast<size_t>(k)] = static_cast<uint8_t>(k * 7 + k / 251);
    return out;
}

// The chunk header is 13 bytes: a type byte, then total size, offset and count, each as a
// big-endian 32-bit value, followed by the data.
struct Chunk {
    uint8_t type;
    uint32_t total;
    uint32_t offset;
    uint32_t count;
    Bytes data;
};

// Only chunk requests are decoded; a payload shorter than the header fails the test and is
// skipped.
std::vector<Chunk> chunksSent(const Simulator& sim) {
    std::vector<Chunk> chunks;
    for (const RecordedRequest& r : sim.requests()) {
        if (r.code != kChunkCode) continue;
        EXPECT_GE(r.payload.size(), 13u);
        if (r.payload.size() < 13) continue;
        const uint8_t* p = r.payload.data();
        chunks.push_back({p[0], be32(p + 1), be32(p + 5), be32(p + 9), Bytes(r.payload.begin() + 13, r.payload.end())});
    }
    return chunks;
}

// lan is declared before addresses, so it is built first; addresses keeps copies of the two IPs so
// that address() returns a pointer that stays valid.
struct Lan {
    LoopbackLan lan{{testDevice(1, "Tx", 2), testDevice(0, "Rx", 3)}};
    Simulator& sim() { return lan.sim(); }
    const uint8_t* address(int index) { return addresses[index].data(); }
    std::vector<kweave::sim::Ipv4> addresses{lan.sim().device(kTx).ip, lan.sim().device(kRx).ip};
};

// Which upload a case runs: the receiver's, or the transmitter's with a type.
struct Upload {
    int device;
    int firmwareType;
};

// A receiver upload takes no firmware type; the transmitter upload passes the case's type.
int runUpload(Lan& lan, Upload upload, const Bytes& data, int wait, UploadProgress* progress) {
    const int size = static_cast<int>(data.size());
    return upload.device == kRx
               ? IptvRxUploadFirmware(lan.address(kRx), data.data(), size, wait, progress)
               : IptvTxUploadFirmware(lan.address(kTx), upload.firmwareType, data.data(), size, wait, progress);
}

struct ChunkingCase {
    const char* name;
    Upload upload;
    int size;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> counts;
};
// Lets gtest print a case by its name.
void PrintTo(const ChunkingCase& c, std::ostream* os) { *os << c.name; }

class Chunking : public testing::TestWithParam<ChunkingCase> {};

TEST_P(Chunking, CutsTheImageAndTheDeviceAssemblesIt) {
    const ChunkingCase& c = GetParam();
    Lan lan;
    const Bytes data = image(c.size);
    UploadProgress progress;
    ASSERT_EQ(runUpload(lan, c.upload, data, 1, &progress), 0);
    EXPECT_EQ(progress.uploadStatus.load(), UploadSucceeded);
    // The progress offset ends at the last chunk's offset, not at the image size: 8193 bytes end
    // at 8192.
    EXPECT_EQ(progress.offset.load(), static_cast<int32_t>(c.offsets.back())) << "not advanced after the last chunk";

    const std::vector<Chunk> chunks = chunksSent(lan.sim());
    ASSERT_EQ(chunks.size(), c.offsets.size());
    for (size_t k = 0; k < chunks.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(chunks[k].type, c.upload.firmwareType);
        EXPECT_EQ(chunks[k].total, static_cast<uint32_t>(c.size));
        EXPECT_EQ(chunks[k].offset, c.offsets[k]);
        EXPECT_EQ(chunks[k].count, c.counts[k]);
        EXPECT_EQ(chunks[k].data, Bytes(data.begin() + c.offsets[k], data.begin() + c.offsets[k] + c.counts[k]));
    }
    EXPECT_EQ(lan.sim().uploadedImage(c.upload.device), data);
}

// Chunks hold 8192 bytes: 20000 bytes are cut as 8192 + 8192 + 3616.
INSTANTIATE_TEST_SUITE_P(
    Images, Chunking,
    testing::Values(ChunkingCase{"OneFullChunk", {kRx, FirmwareRx}, 8192, {0}, {8192}},
                    ChunkingCase{"OneByteOver", {kTx, FirmwareTx}, 8193, {0, 8192}, {8192, 1}},
                    ChunkingCase{"ThreeChunks", {kTx, FirmwareEncoder}, 20000, {0, 8192, 16384}, {8192, 8192, 3616}},
                    ChunkingCase{"OneByte", {kRx, FirmwareRx}, 1, {0}, {1}}),
    [](const testing::TestParamInfo<ChunkingCase>& info) { return std::string(info.param.name); });

// How the device's answers end an upload.
struct OutcomeCase {
    const char* name;
    Upload upload;
    int size;
    int wait;
    void (*script)(Simulator& sim);
    int expectedResult;
    int expectedStatus;
    int expectedOffset;
    int expectedChunks;
    int expectedPolls;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class Outcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, EndsWithTheDevicesVerdict) {
    const OutcomeCase& c = GetParam();
    Lan lan;
    if (c.script != nullptr) c.script(lan.sim());
    UploadProgress progress;
    // Preset to values no upload writes, so each expectation checks a value the upload itself
    // stored.
    progress.uploadStatus = 77;
    progress.offset = -1;
    EXPECT_EQ(runUpload(lan, c.upload, image(c.size), c.wait, &progress), c.expectedResult);
    EXPECT_EQ(progress.uploadStatus.load(), c.expectedStatus);
    EXPECT_EQ(progress.offset.load(), c.expectedOffset);
    EXPECT_EQ(lan.sim().requestCount(kChunkCode), c.expectedChunks);
    EXPECT_EQ(lan.sim().requestCount(kStatusCode), c.expectedPolls);
}

// Rejects the chunk at offset 16384 with status 242; the case expects result 0, status 242, offset
// 16384, three chunks and no status polls.
void rejectThirdChunk(Simulator& sim) {
    Simulator::ChunkFault reject;
    reject.kind = Simulator::ChunkFaultKind::Reject;
    reject.atOffset = 16384;
    reject.status = 242;
    sim.setChunkFault(kTx, reject);
}

// atOffset is left at its default; the case expects the first chunk to be rejected and 0x5A to be
// handed on unchanged as the status.
void rejectFirstChunkWithOddStatus(Simulator& sim) {
    Simulator::ChunkFault reject;
    reject.kind = Simulator::ChunkFaultKind::Reject;
    reject.status = 0x5A;
    sim.setChunkFault(kRx, reject);
}

// The chunk at 8192 goes unanswered once, so four chunks go out: 0, 8192, 8192 again and 16384.
void silentOnceAtSecondChunk(Simulator& sim) {
    Simulator::ChunkFault silent;
    silent.kind = Simulator::ChunkFaultKind::Silent;
    silent.atOffset = 8192;
    silent.times = 1;
    sim.setChunkFault(kTx, silent);
}

void writingFourTimes(Simulator& sim) { sim.setFirmwareBehaviour(kTx, {4, true, "TX 2.0.0"}); }
void writingThenFailing(Simulator& sim) { sim.setFirmwareBehaviour(kRx, {1, false, ""}); }

// Each case gives, in order, result, status, offset, chunk count and poll count.
INSTANTIATE_TEST_SUITE_P(
    Devices, Outcome,
    testing::Values(
        OutcomeCase{"ThirdChunkRejected", {kTx, FirmwareTx}, 20000, 1, rejectThirdChunk, 0, 242, 16384, 3, 0},
        OutcomeCase{"UnknownRejectionPassedThrough",
                    {kRx, FirmwareRx},
                    100,
                    1,
                    rejectFirstChunkWithOddStatus,
                    0,
                    0x5A,
                    0,
                    1,
                    0},
        // A receiver does not take transmitter firmware.
        OutcomeCase{"WrongFirmwareType",
                    {kRx, FirmwareRx},
                    100,
                    1,
                    [](Simulator& sim) {
                        kweave::sim::SimDevice tx = sim.device(kRx);
                        tx.kind = 1;
                        sim.setDevice(kRx, tx);
                    },
                    0,
                    240,
                    0,
                    1,
                    0},
        OutcomeCase{"WritingFourTimesThenSuccess", {kTx, FirmwareTx}, 9000, 1, writingFourTimes, 0, 2, 8192, 2, 5},
        OutcomeCase{"WritingThenFailed", {kRx, FirmwareRx}, 9000, 1, writingThenFailing, 0, 3, 8192, 2, 2},
        OutcomeCase{"NoWaitIsDoneAfterTheLastChunk", {kTx, FirmwareTx}, 9000, 0, writingFourTimes, 0, 2, 8192, 2, 0},
        // A chunk that goes unanswered is sent again at once.
        OutcomeCase{
            "SecondChunkUnansweredOnce", {kTx, FirmwareTx}, 20000, 1, silentOnceAtSecondChunk, 0, 2, 16384, 4, 1}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Nothing to send: the device would refuse a total size of 0, and a commit
// that cannot come must not be awaited.
TEST(EmptyImage, FailsWithoutSendingOrPolling) {
    // Neither a size of 0 nor null data with a size of 10 may reach the network: both return -1,
    // with or without wait, and no request is recorded.
    Lan lan;
    const uint8_t byte = 0;
    for (const int wait : {0, 1}) {
        UploadProgress progress;
        EXPECT_EQ(IptvTxUploadFirmware(lan.address(kTx), FirmwareTx, &byte, 0, wait, &progress), -1);
        EXPECT_EQ(progress.uploadStatus.load(), UploadBadFirmwareSize);
        EXPECT_EQ(IptvRxUploadFirmware(lan.address(kRx), nullptr, 10, wait, &progress), -1);
    }
    EXPECT_TRUE(lan.sim().requests().empty());
}

// Each unanswered exchange waits out a whole receive phase, so the two
// give-up paths have one case each.
TEST(Unanswered, ChunkGivenUpAfterFiveSends) {
    // Every chunk request goes unanswered: the upload must stop after five sends, all at offset 0,
    // and never poll for status.
    Lan lan;
    Simulator::ChunkFault silent;
    silent.kind = Simulator::ChunkFaultKind::Silent;
    lan.sim().setChunkFault(kRx, silent);
    UploadProgress progress;
    EXPECT_EQ(runUpload(lan, {kRx, FirmwareRx}, image(20000), 1, &progress), -1);
    EXPECT_EQ(progress.uploadStatus.load(), UploadChunkUndeliverable);
    EXPECT_EQ(progress.offset.load(), 0);
    const std::vector<Chunk> chunks = chunksSent(lan.sim());
    ASSERT_EQ(chunks.size(), 5u);
    for (const Chunk& chunk : chunks) EXPECT_EQ(chunk.offset, 0u);
    EXPECT_EQ(lan.sim().requestCount(kStatusCode), 0);
}

TEST(Unanswered, StatusGivenUpAfterFivePolls) {
    Lan lan;
    kweave::sim::Fault silent;
    silent.kind = kweave::sim::FaultKind::Silent;
    // Only status polls go unanswered; the chunks are still answered.
    lan.sim().setCommandFault(kTx, kStatusCode, silent);
    UploadProgress progress;
    // The upload still returns 0 after five unanswered polls, with the status set to
    // UploadStatusUnanswered.
    EXPECT_EQ(runUpload(lan, {kTx, FirmwareTx}, image(100), 1, &progress), 0);
    EXPECT_EQ(progress.uploadStatus.load(), UploadStatusUnanswered);
    EXPECT_EQ(lan.sim().requestCount(kStatusCode), 5);
}

// A device that keeps saying "writing" is given up on after the commit
// limit: the upload returns with the last status it reported.
TEST(CommitLimit, EndsTheWaitOnADeviceThatKeepsWriting) {
    struct Case {
        Upload upload;
        int device;
    };
    // The commit limit is shared setting, so it is saved and put back after the loop for the tests
    // that follow.
    const int savedLimit = IptvGetUploadCommitLimitMs();
    IptvSetUploadCommitLimitMs(600);
    for (const Case c : {Case{{kTx, FirmwareTx}, kTx}, Case{{kRx, FirmwareRx}, kRx}}) {
        SCOPED_TRACE(c.device);
        Lan lan;
        // This behaviour keeps the device reporting "writing" far past the 600 ms limit.
        lan.sim().setFirmwareBehaviour(c.device, {1000000, true, ""});
        UploadProgress progress;
        EXPECT_EQ(runUpload(lan, c.upload, image(100), 1, &progress), 0);
        EXPECT_EQ(progress.uploadStatus.load(), UploadWriting);
        // At least two polls go out before the limit ends the wait.
        EXPECT_GE(lan.sim().requestCount(kStatusCode), 2);
    }
    IptvSetUploadCommitLimitMs(savedLimit);
}

}  // namespace
