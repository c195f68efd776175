// One request/response exchange: send a frame, await the reply whose code is
// the expected one. By IP an exchange holds its device's turn from start to
// end, so exchanges with different devices run side by side; by MAC it holds
// dataIo, so it runs alone among the by-MAC exchanges and scans.
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "devicelink.h"
#include "link_context.h"
#include "queued_replies.h"

namespace kweave {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadAttempts = 2;
constexpr auto kAttemptPause = std::chrono::milliseconds(100);
// The longest a receive phase listens: two one-second reads and two pauses.
constexpr auto kReplyWindow = kReadAttempts * (std::chrono::milliseconds(1000) + kAttemptPause);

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

// Called before a by-MAC request goes out, with dataIo held: nothing that
// arrived before it can be its reply.
void clearUdpReplyPath(LinkContext& link) {
    uint8_t buffer[kReadBufferSize];
    OutstandingReply& outstanding = link.outstanding;
    while (outstanding.pending) {
        const int n = AwaitDatagram(link, buffer, kReadBufferSize, outstanding.windowEnd);
        if (n <= 0 || isFrameWithCode(buffer, n, outstanding.code)) outstanding.pending = false;
    }
    DiscardQueuedDatagrams(link);
}

// One receive phase: at most two reads; ends at the first frame that ends.
// Each phase decodes with a parser of its own, so phases running side by
// side never mix their bytes.
void receivePhase(LinkContext& link, CommandReply* reply, int kind, const AddressTurn* turn) {
    ReplyParser parser;
    parser.reassemblyTimeout = link.reassemblyTimeoutMs.load(std::memory_order_relaxed);
    uint8_t buffer[kReadBufferSize] = {};
    int emptyReads = 0;
    bool frameEnded = false;
    for (int attempt = 0; attempt < kReadAttempts && !frameEnded; ++attempt) {
        const int n = readReply(link, kind, buffer, kReadBufferSize, turn);
        if (n > 0) {
            int consumed = 0;
            if (ParseFrameBytes(&parser, buffer, n, emptyReads * 100, reply, &consumed) == 1) {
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
    ResetParser(&parser);
}

// Sends the frame and receives until the awaited reply or a final failure.
int sendAndReceive(LinkContext& link, const uint8_t dest[4], int kind, const FramePieces& frame, CommandReply* reply,
                   int expectedCode, const AddressTurn* turn) {
    writeFrame(link, dest, kind, frame);
    int result = ExchangeOtherCode;
    for (;;) {
        receivePhase(link, reply, kind, turn);
        result = CheckReply(reply, expectedCode);
        if (result != ExchangeOtherCode) return result;
        // Not the awaited reply (late, someone else's, damaged): await the next.
        ReleaseReplyPayload(reply);
        *reply = CommandReply{};
    }
}

void reportFailure(LinkContext& link, int result, CommandReply* reply) {
    linkPrintf(link, "command result: %d\n", result);
    ReleaseReplyPayload(reply);
    reply->payloadLength = 0;
}

// Over TCP: by IP only peer may answer; a caller that names no peer takes a
// reply connection from anyone, one such caller at a time.
int exchangeOverTcp(LinkContext& link, const uint8_t dest[4], const FramePieces& frame, CommandReply* reply,
                    int expectedCode, const uint8_t* peer) {
    // The turn is taken before the request goes out: a device that answers
    // at once finds its reply connection already awaited.
    const AddressTurn turn(link.replies, peer != nullptr ? peerKey(peer) : kAnyPeer);
    std::shared_lock sockets(link.socketsInUse);
    dropEarlyReplies(link.replies, turn, link.tcpListener.load());
    const int result = sendAndReceive(link, dest, SocketTcp, frame, reply, expectedCode, &turn);
    if (result != ExchangeOk) reportFailure(link, result, reply);
    return result;
}

int exchangeOverUdp(LinkContext& link, const uint8_t dest[4], const FramePieces& frame, CommandReply* reply,
                    int expectedCode) {
    std::lock_guard dataIo(link.dataIo);
    std::shared_lock sockets(link.socketsInUse);
    clearUdpReplyPath(link);
    const Clock::time_point windowEnd = Clock::now() + kReplyWindow;
    const int result = sendAndReceive(link, dest, SocketUdp, frame, reply, expectedCode, nullptr);
    if (result != ExchangeOk) {
        reportFailure(link, result, reply);
        if (Clock::now() < windowEnd) link.outstanding = {true, expectedCode, windowEnd};
    }
    return result;
}

}  // namespace

int exchangeOn(LinkContext& link, const uint8_t dest[4], int kind, const CommandRequest* request, CommandReply* reply,
               int expectedCode, const uint8_t* peer) {
    FramePieces frame;
    if (!frameFor(request, &frame)) return -1;
    const int result = kind == SocketTcp ? exchangeOverTcp(link, dest, frame, reply, expectedCode, peer)
                                         : exchangeOverUdp(link, dest, frame, reply, expectedCode);
    return result == ExchangeOk ? 0 : -1;
}

}  // namespace kweave

void ReceiveReply(CommandReply* reply, int kind) {
    kweave::LinkContext& link = kweave::currentLinkContext();
    std::optional<kweave::AddressTurn> turn;
    if (kind == SocketTcp) turn.emplace(link.replies, kweave::kAnyPeer);
    std::shared_lock sockets(link.socketsInUse);
    kweave::receivePhase(link, reply, kind, turn ? &*turn : nullptr);
}

int CheckReply(const CommandReply* reply, int expectedCode) {
    switch (reply->code) {
        case kReplyCodeNoReply: return ExchangeNoReply;
        case kReplyCodeReserved: return ExchangeReservedCode;
        case kReplyCodeHeaderError: return ExchangeHeaderChecksum;
        default: return reply->code == expectedCode ? ExchangeOk : ExchangeOtherCode;
    }
}

int TxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply, int expectedCode) {
    return kweave::exchangeOn(kweave::currentLinkContext(), address, SocketTcp, request, reply, expectedCode, address);
}

int RxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply, int expectedCode) {
    return kweave::exchangeOn(kweave::currentLinkContext(), address, SocketTcp, request, reply, expectedCode, address);
}

int TxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply, int expectedCode,
                    int kind) {
    return kweave::exchangeOn(kweave::currentLinkContext(), dest, kind, request, reply, expectedCode, nullptr);
}

int RxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply, int expectedCode,
                    int kind) {
    return kweave::exchangeOn(kweave::currentLinkContext(), dest, kind, request, reply, expectedCode, nullptr);
}
