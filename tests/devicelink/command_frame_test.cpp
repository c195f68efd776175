// The frame encoder and the incremental reply decoder, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "devicelink.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one frame and frees it at once. The checks after FreeEncodedFrame show that it clears
// both the pointer and the length.
Bytes encode(int code, const Bytes& payload) {
    CommandRequest request;
    request.code = code;
    request.payload = payload.data();
    request.payloadLength = static_cast<int32_t>(payload.size());
    EncodedFrame frame;
    EXPECT_EQ(BuildCommandFrame(&request, &frame), 0);
    Bytes bytes(frame.bytes, frame.bytes + frame.length);
    FreeEncodedFrame(&frame);
    EXPECT_EQ(frame.bytes, nullptr);
    EXPECT_EQ(frame.length, 0);
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(BuildCommandFrame, EncodesTheKnownExamples) {
    // Frame layout: start byte 0x74, 16-bit code, 16-bit length (payload plus one checksum byte),
    // header checksum, payload, payload checksum. For code 13 with payload {0}:
    // 0x00+0x0D+0x00+0x02 = 0x0F, and the payload sum is 0x00.
    EXPECT_EQ(encode(13, {0x00}), (Bytes{0x74, 0x00, 0x0D, 0x00, 0x02, 0x0F, 0x00, 0x00}));
    EXPECT_EQ(encode(14, {0x00, 0x01}), (Bytes{0x74, 0x00, 0x0E, 0x00, 0x03, 0x11, 0x00, 0x01, 0x01}));
    EXPECT_EQ(encode(5, {}), (Bytes{0x74, 0x00, 0x05, 0x00, 0x01, 0x06, 0x00}));
    // Only the low 16 bits of the code go out; checksums wrap at 8 bits.
    EXPECT_EQ(encode(0x1FFFF, {0xFF, 0x02}), (Bytes{0x74, 0xFF, 0xFF, 0x00, 0x03, 0x01, 0xFF, 0x02, 0x01}));
}

TEST(BuildCommandFrame, RefusesAPayloadTheLengthFieldCannotHold) {
    // A 0xFFFF-byte payload needs the length field to hold 0x10000 once the checksum byte is
    // added, so encoding fails and no buffer is left behind.
    Bytes big(0xFFFF);
    CommandRequest request;
    request.code = 1;
    request.payload = big.data();
    request.payloadLength = 0xFFFF;
    EncodedFrame frame;
    EXPECT_EQ(BuildCommandFrame(&request, &frame), 1);
    EXPECT_EQ(frame.bytes, nullptr);
}

// idleMs is passed to the decoder as the time since the last bytes arrived. expectedReturn is 1
// when this chunk finishes a frame and 0 otherwise.
struct Chunk {
    Bytes bytes;
    int idleMs = 0;
    int expectedReturn = 0;
    int expectedConsumed = -1;  // -1: all bytes of the chunk
};

struct ParseCase {
    const char* name;
    std::vector<Chunk> chunks;
    int code;  // expected reply code after the last chunk (the caller presets 0x1234)
    uint8_t status;
    Bytes payload;  // without the checksum byte; checked only for status 0
};

const Bytes kFrame13 = {0x74, 0x00, 0x0D, 0x00, 0x02, 0x0F, 0x00, 0x00};
const Bytes kFrame14 = {0x74, 0x00, 0x0E, 0x00, 0x03, 0x11, 0x00, 0x01, 0x01};
// Same as kFrame14 but with header checksum 0x12 instead of 0x11. kBadPayload has payload checksum
// 0x02 instead of 0x01, and kZeroLength has a correct header checksum but length 0.
const Bytes kBadHeader = {0x74, 0x00, 0x0E, 0x00, 0x03, 0x12, 0x00, 0x01, 0x01};
const Bytes kBadPayload = {0x74, 0x00, 0x0E, 0x00, 0x03, 0x11, 0x00, 0x01, 0x02};
const Bytes kZeroLength = {0x74, 0x00, 0x0E, 0x00, 0x00, 0x0E};
// None of these bytes is 0x74, so the decoder skips all of them while looking for a start byte.
const Bytes kCommandHeaderText = {'I', 'P', 'T', 'V', '_', 'C', 'M', 'D', 127, 0, 0, 1, 0x23, 0x29};

Bytes largePayload() {
    Bytes payload(2000);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
    return payload;
}

// The 2000-byte payload gives a length field of 2001. It is split at byte 1500 to force reassembly
// across calls.
std::vector<ParseCase> parseCases() {
    const Bytes big = encode(0x0202, largePayload());
    return {
        {"command example", {{kFrame13, 0, 1, 8}}, 13, 0, {0x00}},
        {"reply example", {{kFrame14, 0, 1, 9}}, 14, 0, {0x00, 0x01}},
        {"empty payload", {{{0x74, 0x00, 0x05, 0x00, 0x01, 0x06, 0x00}, 0, 1, 7}}, 5, 0, {}},
        {"junk and header text before the start byte",
         {{concat({{0x00, 0xFF, 0x41}, kCommandHeaderText, kFrame14}), 0, 1, 3 + 14 + 9}},
         14,
         0,
         {0x00, 0x01}},
        {"header in one call, body in the next",
         {{{0x74, 0x00, 0x0E}, 0, 0, 3}, {{0x00, 0x03, 0x11, 0x00, 0x01, 0x01}, 0, 1, 6}},
         14,
         0,
         {0x00, 0x01}},
        {"one byte at a time",
         {{{0x74}}, {{0x00}}, {{0x0E}}, {{0x00}}, {{0x03}}, {{0x11}}, {{0x00}}, {{0x01}}, {{0x01}, 0, 1, 1}},
         14,
         0,
         {0x00, 0x01}},
        {"two frames in one buffer: the first, consumed up to its end",
         {{concat({kFrame13, kFrame14}), 0, 1, 8}},
         13,
         0,
         {0x00}},
        {"header checksum error ends the frame even with a good frame after it",
         {{concat({kBadHeader, kFrame14}), 0, 1, 6}},
         0xFFFF,
         2,
         {}},
        {"length zero", {{kZeroLength, 0, 1, 6}}, 0x1234, 1, {}},
        {"payload checksum error", {{kBadPayload, 0, 1, 9}}, 0x1234, 3, {}},
        {"codes are unsigned", {{{0x74, 0xFF, 0xFF, 0x00, 0x01, 0xFF, 0x00}, 0, 1, 7}}, 65535, 0, {}},
        {"a frame longer than one read completes over several",
         {{Bytes(big.begin(), big.begin() + 1500), 0, 0}, {Bytes(big.begin() + 1500, big.end()), 0, 1}},
         0x0202,
         0,
         largePayload()},
        {"a stale partial frame is dropped after the reassembly timeout",
         {{{0x74, 0x00, 0x0E, 0x00, 0x03}, 0, 0}, {kFrame13, 2000, 1, 8}},
         13,
         0,
         {0x00}},
        {"a partial frame survives just below the timeout",
         // The header continues with the new start byte, so its checksum fails.
         {{{0x74, 0x00, 0x0E, 0x00, 0x03}, 0, 0}, {kFrame13, 1999, 1, 1}},
         0xFFFF,
         2,
         {}},
    };
}

class ParseReplyBytesCase : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseReplyBytesCase, DecodesAsExpected) {
    const ParseCase& c = GetParam();
    ReplyParser parser;
    parser.reassemblyTimeout = 2000;
    CommandReply reply;
    // Presetting 0x1234 shows which results write the code, and -7 in consumed shows that every
    // call writes it.
    reply.code = 0x1234;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
        const Chunk& chunk = c.chunks[i];
        int consumed = -7;
        const int ended = ParseFrameBytes(&parser, chunk.bytes.data(), static_cast<int>(chunk.bytes.size()),
                                          chunk.idleMs, &reply, &consumed);
        ASSERT_EQ(ended, chunk.expectedReturn) << "chunk " << i;
        const int wantConsumed = chunk.expectedConsumed >= 0 ? chunk.expectedConsumed
                                                             : static_cast<int>(chunk.bytes.size());
        EXPECT_EQ(consumed, wantConsumed) << "chunk " << i;
        if (ended == 0) {
            EXPECT_EQ(reply.code, 0x1234) << "an unfinished frame leaves the reply alone";
        }
    }
    EXPECT_EQ(reply.code, c.code);
    EXPECT_EQ(reply.status, c.status);
    // Only a complete frame hands over a payload. In every other status the decoder must leave it
    // null and of length zero.
    if (c.status == ReplyStatusComplete) {
        ASSERT_NE(reply.payload, nullptr);
        ASSERT_EQ(reply.payloadLength, static_cast<int>(c.payload.size()));
        EXPECT_EQ(Bytes(reply.payload, reply.payload + reply.payloadLength), c.payload);
    } else {
        EXPECT_EQ(reply.payload, nullptr);
        EXPECT_EQ(reply.payloadLength, 0);
    }
    // After every case the parser is back in its first state with no body buffer held, whatever
    // the outcome.
    EXPECT_EQ(parser.state, 0) << "a finished frame resets the parser";
    EXPECT_EQ(parser.body, nullptr);
    ReleaseReplyPayload(&reply);
}

INSTANTIATE_TEST_SUITE_P(Frames, ParseReplyBytesCase, testing::ValuesIn(parseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                             std::string name;
                             // Case names are turned into identifiers as gtest requires, with each
                             // character that is not alphanumeric replaced by '_'.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// With an empty payload, the buffer still exists because it holds the payload checksum byte, 0x00.
TEST(ParseReplyBytes, EmptyPayloadFrameKeepsItsChecksumByte) {
    ReplyParser parser;
    parser.reassemblyTimeout = 2000;
    CommandReply reply;
    const Bytes frame = {0x74, 0x00, 0x05, 0x00, 0x01, 0x06, 0x00};
    int consumed = 0;
    ASSERT_EQ(ParseFrameBytes(&parser, frame.data(), 7, 0, &reply, &consumed), 1);
    ASSERT_NE(reply.payload, nullptr);
    EXPECT_EQ(reply.payloadLength, 0);
    EXPECT_EQ(reply.payload[0], 0x00);
    ReleaseReplyPayload(&reply);
}

TEST(ParseReplyBytes, ResetDropsAPartialFrameButKeepsTheTimeout) {
    // ParseReplyBytes uses one parser for each socket kind, set up here with the 2000 ms timeout.
    IptvInitReplyParsers(2000);
    CommandReply reply;
    int consumed = 0;
    const Bytes head = {0x74, 0x00, 0x0E, 0x00};
    ASSERT_EQ(ParseReplyBytes(SocketTcp, head.data(), 4, 0, &reply, &consumed), 0);
    // Without the reset, the four buffered header bytes would run into kFrame13, and the frame
    // would not decode from its own start.
    ResetReplyParser(SocketTcp);
    ASSERT_EQ(ParseReplyBytes(SocketTcp, kFrame13.data(), 8, 0, &reply, &consumed), 1);
    EXPECT_EQ(reply.code, 13);
    ReleaseReplyPayload(&reply);
    // The two parsers are independent.
    ASSERT_EQ(ParseReplyBytes(SocketUdp, head.data(), 4, 0, &reply, &consumed), 0);
    ASSERT_EQ(ParseReplyBytes(SocketTcp, kFrame14.data(), 9, 0, &reply, &consumed), 1);
    EXPECT_EQ(reply.code, 14);
    ReleaseReplyPayload(&reply);
    ResetReplyParser(SocketUdp);
}

}  // namespace
