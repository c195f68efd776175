// Commands 257 to 272 by IP: the same codes mean different things to a
// transmitter and to a receiver.
#include <algorithm>
#include <cstring>

#include "command_ops.h"

using namespace kweave::commands;
using kweave::ReplyReader;

namespace {

// The family chosen here is what gives codes 257 to 272 their meaning: code 257 sets a
// transmitter's bitrate but a receiver's screen mode.
Target tx(const uint8_t address[4]) { return byIp(Family::Tx, address); }
Target rx(const uint8_t address[4]) { return byIp(Family::Rx, address); }

// Each version text is 32 bytes: a transmitter returns two of them back to back, a receiver one.
constexpr int kVersionSize = 32;

// Status byte, a 4-byte value, the block count n, then n blocks of which the
// first and at most four more are kept. No blocks fails, but the value has
// been delivered by then.
bool decodeBlockList(ReplyReader& r, TxBlockListRecord* record) {
    uint8_t status = 0;
    uint32_t value = 0;
    uint8_t count = 0;
    if (!r.fetch8(&status)) return false;
    if (status != 0) {
        noteRefusal(status);
        return false;
    }
    if (!r.fetchBe32(&value) || !r.fetch8(&count)) return false;
    // The value is stored before failing, so a caller sees -1 yet record->value holds the reply's
    // value, while the blocks and extraCount keep what they held.
    if (count == 0) {
        record->value = value;
        return false;
    }
    // count is at least 1 here; for example count 7 gives extra min(6, 4) = 4, so 5 × 128 = 640
    // bytes are viewed and blocks 6 and 7 are ignored.
    const int extra = std::min(count - 1, kBlockListMaxExtra);
    const uint8_t* blocks = nullptr;
    // A reply shorter than the kept blocks fails here, before anything is written to the record.
    if (!r.fetchView(&blocks, (1 + extra) * kBlockListBlockSize)) return false;
    record->value = value;
    std::memcpy(record->firstBlock, blocks, kBlockListBlockSize);
    record->extraCount = extra;
    // Rows of extraBlocks past extraCount are left as they were.
    std::memcpy(record->extraBlocks, blocks + kBlockListBlockSize, static_cast<size_t>(extra) * kBlockListBlockSize);
    return true;
}

}  // namespace

int IptvTxSetBitrate(const uint8_t a[4], int stream, int kbps) {
    // Values go out as one stream byte, then the bitrate big-endian: stream 1 at 4000 kbps gives
    // 01 0F A0.
    return set(tx(a), 257, Values().u8(stream).be16(kbps));
}
int IptvTxGetBlockList(const uint8_t a[4], TxBlockListRecord* record) {
    return query(tx(a), 259, [&](ReplyReader& r) { return decodeBlockList(r, record); });
}
int IptvTxSetOutputPath(const uint8_t a[4], int path) { return set(tx(a), 261, Values().u8(path)); }
int IptvTxSetDownscale(const uint8_t a[4], int inputClass, int mode) {
    return set(tx(a), 263, Values().u8(inputClass).u8(mode));
}
int IptvTxGetBitrate(const uint8_t a[4], int stream, uint16_t* kbps) {
    return run(tx(a), 265, Values().u8(stream), [&](ReplyReader& r) {
        uint16_t value = 0;
        // Reply byte 0 is skipped and the bitrate is read big-endian from bytes 1 and 2.
        if (!r.seek(1) || !r.fetchBe16(&value)) return false;
        *kbps = value;
        return true;
    });
}
int IptvTxGetOutputPath(const uint8_t a[4], int* path) { return queryByte(tx(a), 267, 1, path); }
int IptvTxGetDownscale(const uint8_t a[4], int modes[2]) {
    return query(tx(a), 269, [&](ReplyReader& r) {
        uint8_t fullHd = 0;
        uint8_t hd = 0;
        // Bytes 1 and 2 hold the Full HD and HD modes, in the same order as inputClass 0 and 1 of
        // IptvTxSetDownscale.
        if (!r.seek(1) || !r.fetch8(&fullHd) || !r.fetch8(&hd)) return false;
        modes[0] = fullHd;
        modes[1] = hd;
        return true;
    });
}
int IptvTxGetVersions(const uint8_t a[4], uint8_t v[64]) { return queryBytes(tx(a), 271, 0, 2 * kVersionSize, v); }

int IptvRxSetScreenMode(const uint8_t a[4], int on) { return set(rx(a), 257, Values().flag(on)); }
int IptvRxGetAuxByte(const uint8_t a[4], int* value) { return queryByte(rx(a), 259, 1, value); }
int IptvRxGetScreenMode(const uint8_t a[4], int* on) { return queryByte(rx(a), 261, 1, on); }
int IptvRxGetTxIpAddress(const uint8_t a[4], uint8_t t[4]) { return queryBytes(rx(a), 263, 0, 4, t); }
int IptvRxSetOsdMode(const uint8_t a[4], int mode) { return set(rx(a), 265, Values().u8(mode)); }
// This call passes 0 where the other one-byte queries in this file pass 1.
int IptvRxGetOsdMode(const uint8_t a[4], int* mode) { return queryByte(rx(a), 267, 0, mode); }
int IptvRxGetVersion(const uint8_t a[4], uint8_t v[32]) { return queryBytes(rx(a), 269, 0, kVersionSize, v); }
