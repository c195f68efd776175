// One request/response exchange: send a frame, await the reply whose code is
// the expected one, under the DataIo lock from start to end.
#include <chrono>
#include <thread>

#include "devicelink.h"
#include "diagnostics.h"

namespace {

constexpr int kReadAttempts = 2;
constexpr auto kAttemptPause = std::chrono::milliseconds(100);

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
    DataWrite(dest, kind, frame.bytes, frame.length);
    FreeEncodedFrame(&frame);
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
