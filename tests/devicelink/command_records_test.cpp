// Commands with variable-sized replies or requests: the transmitter's block
// list and the blobs, against a simulated device on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "loopback.h"

namespace {

using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Bytes = std::vector<uint8_t>;

// Reply code the simulator uses for the block-list request.
constexpr int kBlockListCode = 259;
// Fill byte for the whole record, so any byte the call writes shows up.
constexpr uint8_t kUntouched = 0xEE;

Bytes block(uint8_t fill) { return Bytes(kBlockListBlockSize, fill); }

// Status, value 0x01020304, count, then the given blocks.
Bytes blockListReply(uint8_t status, uint8_t count, const std::vector<Bytes>& blocks) {
    // Reply layout: status byte, big-endian 32-bit value, block count, then blocks of
    // kBlockListBlockSize bytes.
    Bytes out = {status, 0x01, 0x02, 0x03, 0x04, count};
    for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

TxBlockListRecord untouchedRecord() {
    TxBlockListRecord record;
    std::memset(&record, kUntouched, sizeof record);
    return record;
}

bool sameRecord(const TxBlockListRecord& a, const TxBlockListRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool filledWith(const uint8_t* bytes, uint8_t fill) {
    for (int k = 0; k < kBlockListBlockSize; ++k) {
        if (bytes[k] != fill) return false;
    }
    return true;
}

struct BlockListCase {
    const char* name;
    Bytes reply;
    int expectedResult;
    int expectedExtra;  // filled extra blocks on success
};
void PrintTo(const BlockListCase& c, std::ostream* os) { *os << c.name; }

class BlockList : public testing::TestWithParam<BlockListCase> {};

// On failure the record must be byte-for-byte unchanged. On success the first block is 0xB0, extra
// block k is 0xB1+k up to extraCount, and the rest stay 0xEE. For three blocks, extraCount is 2
// and extras 2 and up stay untouched.
TEST_P(BlockList, KeepsTheFirstBlockAndAtMostFourMore) {
    const BlockListCase& c = GetParam();
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setReplyPayload(0, kBlockListCode, c.reply);
    TxBlockListRecord record = untouchedRecord();
    ASSERT_EQ(IptvTxGetBlockList(lan.sim().device(0).ip.data(), &record), c.expectedResult);
    if (c.expectedResult != 0) {
        EXPECT_TRUE(sameRecord(record, untouchedRecord()));
        return;
    }
    EXPECT_EQ(record.value, 0x01020304u);
    EXPECT_TRUE(filledWith(record.firstBlock, 0xB0));
    EXPECT_EQ(record.extraCount, c.expectedExtra);
    for (int k = 0; k < kBlockListMaxExtra; ++k) {
        const uint8_t want = k < c.expectedExtra ? static_cast<uint8_t>(0xB1 + k) : kUntouched;
        EXPECT_TRUE(filledWith(record.extraBlocks[k], want)) << "extra block " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BlockList,
    testing::Values(BlockListCase{"OneBlock", blockListReply(0, 1, {block(0xB0)}), 0, 0},
                    BlockListCase{"ThreeBlocks", blockListReply(0, 3, {block(0xB0), block(0xB1), block(0xB2)}), 0, 2},
                    // Blocks past the fifth are neither kept nor needed.
                    BlockListCase{
                        "SevenBlocksAnnouncedFiveSent",
                        blockListReply(0, 7, {block(0xB0), block(0xB1), block(0xB2), block(0xB3), block(0xB4)}), 0, 4},
                    BlockListCase{"StatusNonzero", blockListReply(1, 1, {block(0xB0)}), -1, 0},
                    BlockListCase{"SecondBlockCut",
                                  [] {
                                      // Dropping the last byte leaves the second block one byte
                                      // short, so the call fails and writes nothing, even though
                                      // the first block is complete.
                                      Bytes r = blockListReply(0, 2, {block(0xB0), block(0xB1)});
                                      r.pop_back();
                                      return r;
                                  }(),
                                  -1, 0},
                    BlockListCase{"NoCountByte", {0x00, 0x01, 0x02, 0x03, 0x04}, -1, 0}),
    [](const testing::TestParamInfo<BlockListCase>& info) { return std::string(info.param.name); });

// A count of zero fails, but the value has already been written by then, while the first block
// stays untouched.
TEST(BlockList, NoBlocksFailsButDeliversTheValue) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    lan.sim().setReplyPayload(0, kBlockListCode, blockListReply(0, 0, {}));
    TxBlockListRecord record = untouchedRecord();
    EXPECT_EQ(IptvTxGetBlockList(lan.sim().device(0).ip.data(), &record), -1);
    EXPECT_EQ(record.value, 0x01020304u);
    EXPECT_TRUE(filledWith(record.firstBlock, kUntouched));
}

class Blob : public testing::Test {
protected:
    const uint8_t* address() { return address_.data(); }
    // lan_ is declared before address_ so the simulator exists when address_ reads the device's
    // address from it.
    LoopbackLan lan_{{testDevice(1, "Tx", 2)}};
    kweave::sim::Ipv4 address_ = lan_.sim().device(0).ip;
};

TEST_F(Blob, SetSendsLengthThenData) {
    const Bytes data = {0xDE, 0xAD, 0xBE, 0xEF, 0x42};
    ASSERT_EQ(IptvTxSetBlob(address(), data.data(), 5), 0);
    ASSERT_EQ(IptvRxSetBlob(address(), data.data(), 2), 0);
    const auto requests = lan_.sim().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, 498);
    // The request payload is a big-endian 32-bit length followed by the data, here 0x00000005 and
    // five bytes. The second request uses the same layout.
    EXPECT_EQ(requests[0].payload, (Bytes{0, 0, 0, 5, 0xDE, 0xAD, 0xBE, 0xEF, 0x42}));
    EXPECT_EQ(requests[1].payload, (Bytes{0, 0, 0, 2, 0xDE, 0xAD}));
}

TEST_F(Blob, SettingNothingSendsNothing) {
    const uint8_t byte = 1;
    // A zero length or a null data pointer returns 0 without sending a request.
    EXPECT_EQ(IptvTxSetBlob(address(), &byte, 0), 0);
    EXPECT_EQ(IptvRxSetBlob(address(), nullptr, 4), 0);
    EXPECT_TRUE(lan_.sim().requests().empty());
}

struct GetBlobCase {
    const char* name;
    Bytes reply;
    int expectedResult;
    Bytes expectedData;  // empty: the caller gets a null buffer and length 0
};
void PrintTo(const GetBlobCase& c, std::ostream* os) { *os << c.name; }

class GetBlob : public testing::TestWithParam<GetBlobCase> {};

TEST_P(GetBlob, HandsOverACopyOrNothing) {
    const GetBlobCase& c = GetParam();
    LoopbackLan lan({testDevice(0, "Rx", 2)});
    lan.sim().setReplyPayload(0, 500, c.reply);
    // The output pointer starts at a local byte and the length at -5, to show that both are always
    // overwritten.
    uint8_t stale = 0;
    uint8_t* data = &stale;
    int length = -5;
    EXPECT_EQ(IptvRxGetBlob(lan.sim().device(0).ip.data(), &data, &length), c.expectedResult);
    // Every get-blob request carries the single payload byte 0x00.
    EXPECT_EQ(lan.sim().requests().at(0).payload, Bytes{0x00});
    if (c.expectedData.empty()) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
        return;
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, data + length), c.expectedData);
    // The blob is a copy the caller owns and frees with IptvFreeBlob.
    IptvFreeBlob(data);
}

INSTANTIATE_TEST_SUITE_P(Replies, GetBlob,
                         testing::Values(GetBlobCase{"ThreeBytes", {0, 0, 0, 3, 7, 8, 9}, 0, {7, 8, 9}},
                                         GetBlobCase{"TrailingBytesIgnored", {0, 0, 0, 2, 7, 8, 9}, 0, {7, 8}},
                                         GetBlobCase{"Empty", {0, 0, 0, 0}, 0, {}},
                                         GetBlobCase{"DataCut", {0, 0, 0, 4, 7, 8, 9}, -1, {}},
                                         GetBlobCase{"LengthCut", {0, 0, 3}, -1, {}},
                                         GetBlobCase{"HugeLength", {0xFF, 0xFF, 0xFF, 0xFF, 1}, -1, {}}),
                         [](const testing::TestParamInfo<GetBlobCase>& info) { return std::string(info.param.name); });

TEST(GetBlobFromSilentDevice, LeavesTheCallerWithNothing) {
    LoopbackLan lan({testDevice(1, "Tx", 2)});
    // A Silent fault makes the device send no reply, so the request fails. The outputs are still
    // reset to null and 0.
    kweave::sim::Fault silent;
    silent.kind = kweave::sim::FaultKind::Silent;
    lan.sim().setFault(0, silent);
    uint8_t stale = 0;
    uint8_t* data = &stale;
    int length = 9;
    EXPECT_EQ(IptvTxGetBlob(lan.sim().device(0).ip.data(), &data, &length), -1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
}

}  // namespace
