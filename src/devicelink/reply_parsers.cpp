// The two process-wide reply parsers: one for replies read from the TCP
// listener, one for datagrams read from the UDP socket.
#include <climits>

#include "devicelink.h"
#include "transport_config.h"

namespace {

ReplyParser g_parsers[2];

ReplyParser* parserFor(int kind) { return &g_parsers[kind == SocketTcp ? 1 : 0]; }

}  // namespace

void IptvInitReplyParsers(int reassemblyTimeoutMs) {
    for (ReplyParser& parser : g_parsers) {
        ResetParser(&parser);
        parser = ReplyParser{};
        parser.reassemblyTimeout = reassemblyTimeoutMs;
    }
}

void ResetReplyParser(int kind) { ResetParser(parserFor(kind)); }

int ParseReplyBytes(int kind, const uint8_t* bytes, int count, int idleMs, CommandReply* reply, int* consumed) {
    return ParseFrameBytes(parserFor(kind), bytes, count, idleMs, reply, consumed);
}

namespace kweave {

bool containsFrameEnd(const uint8_t* bytes, int count) {
    ReplyParser scratch;
    scratch.reassemblyTimeout = INT_MAX;
    CommandReply reply;
    int consumed = 0;
    const bool ended = ParseFrameBytes(&scratch, bytes, count, 0, &reply, &consumed) == 1;
    ReleaseReplyPayload(&reply);
    ResetParser(&scratch);
    return ended;
}

}  // namespace kweave
