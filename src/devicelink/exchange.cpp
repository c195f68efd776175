// One request/response exchange: send a frame, await the reply whose code is
// the expected one, under the DataIo lock from start to end.
#include <chrono>
#include <thread>

#include "devicelink.h"
#include "diagnostics.h"
#include "queued_replies.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadAttempts = 2;
constexpr auto kAttemptPause = std::chrono::milliseconds(100);
// The longest a receive phase listens: two one-second reads and two pauses.
constexpr auto kReplyWindow = kReadAttempts * (std::chrono::milliseconds(1000) + kAttemptPause);

// A by-MAC reply carries nothing that ties it to its request, and every
// device's reply lands on the same socket. An exchange that a damaged frame
// ended early leaves its device's answer on the way; until that answer has
// arrived or its window has closed, the next by-MAC request waits and drops
// what comes, so the answer cannot be taken for another device's reply.
// Guarded by DataIo.
struct OutstandingReply {
    bool pending = false;
    int code = 0;
    Clock::time_point windowEnd;
};
OutstandingReply outstanding;

bool isFrameWithCode(const uint8_t* bytes, int count, int code) {
    ReplyParser parser;
    ResetParser(&parser);
    CommandReply reply;
    int consumed = 0;
    const bool match = ParseFrameBytes(&parser, bytes, count, 0, &reply, &consumed) == 1 && reply.code == code;
    ReleaseReplyPayload(&reply);
    ResetParser(&parser);
    return match;
}

// Called before a by-MAC request goes out: nothing that arrived before it
// can be its reply.
void clearUdpReplyPath() {
    uint8_t buffer[kReadBufferSize];
    while (outstanding.pending) {
        const int n = kweave::AwaitDatagram(buffer, kReadBufferSize, outstanding.windowEnd);
        if (n <= 0 || isFrameWithCode(buffer, n, outstanding.code)) outstanding.pending = false;
    }
    kweave::DiscardQueuedDatagrams();
}

// One receive phase: at most two reads; ends at the first frame that ends.
void receiveReplyFrom(CommandReply* reply, int kind, const uint8_t* expectedPeer) {
    uint8_t buffer[kReadBufferSize] = {};
    int emptyReads = 0;
    bool frameEnded = false;
    for (int attempt = 0; attempt < kReadAttempts && !frameEnded; ++attempt) {
        const int n = DataReadFrom(kind, buffer, kReadBufferSize, expectedPeer);
        if (n > 0) {
            int consumed = 0;
            if (ParseReplyBytes(kind, buffer, n, emptyReads * 100, reply, &consumed) == 1) {
                frameEnded = true;
                break;
            }
            emptyReads = 0;
        } else if (n == 0) {
            ++emptyReads;
        } else {
            emptyReads = 0;
        }
        std::this_thread::sleep_for(kAttemptPause);
    }
    if (!frameEnded) reply->code = kReplyCodeNoReply;
    ResetReplyParser(kind);
}

int exchange(const uint8_t dest[4], int kind, const CommandRequest* request, CommandReply* reply, int expectedCode,
             const uint8_t* expectedPeer) {
    DataIoLock();
    EncodedFrame frame;
    if (BuildCommandFrame(request, &frame) != 0) {
        DataIoUnlock();
        return -1;
    }
    const bool udp = kind == SocketUdp;
    if (udp) clearUdpReplyPath();
    DataWrite(dest, kind, frame.bytes, frame.length);
    FreeEncodedFrame(&frame);
    const Clock::time_point windowEnd = Clock::now() + kReplyWindow;
    int result = ExchangeOtherCode;
    for (;;) {
        receiveReplyFrom(reply, kind, expectedPeer);
        result = CheckReply(reply, expectedCode);
        if (result != ExchangeOtherCode) break;
        // Not the awaited reply (late, someone else's, damaged): await the next.
        ReleaseReplyPayload(reply);
        *reply = CommandReply{};
    }
    if (result != ExchangeOk) {
        kweave::diagPrintf("command result: %d\n", result);
        ReleaseReplyPayload(reply);
        reply->payloadLength = 0;
        if (udp && Clock::now() < windowEnd) outstanding = {true, expectedCode, windowEnd};
    }
    DataIoUnlock();
    return result == ExchangeOk ? 0 : -1;
}

}  // namespace

void ReceiveReply(CommandReply* reply, int kind) { receiveReplyFrom(reply, kind, nullptr); }

int CheckReply(const CommandReply* reply, int expectedCode) {
    switch (reply->code) {
        case kReplyCodeNoReply: return ExchangeNoReply;
        case kReplyCodeReserved: return ExchangeReservedCode;
        case kReplyCodeHeaderError: return ExchangeHeaderChecksum;
        default: return reply->code == expectedCode ? ExchangeOk : ExchangeOtherCode;
    }
}

int TxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply, int expectedCode) {
    return exchange(address, SocketTcp, request, reply, expectedCode, address);
}

int RxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply, int expectedCode) {
    return exchange(address, SocketTcp, request, reply, expectedCode, address);
}

int TxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply, int expectedCode,
                    int kind) {
    return exchange(dest, kind, request, reply, expectedCode, nullptr);
}

int RxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply, int expectedCode,
                    int kind) {
    return exchange(dest, kind, request, reply, expectedCode, nullptr);
}
