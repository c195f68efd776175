// The default link's two shared reply parsers, one per SocketKind, and the
// reassembly timeout every parser of that link starts with.
#include <climits>
#include <mutex>

#include "devicelink.h"
#include "link_context.h"
#include "transport_config.h"

namespace {

// Index 1 for SocketTcp, index 0 for any other kind.
ReplyParser* parserFor(kweave::LinkContext& link, int kind) { return &link.parsers[kind == SocketTcp ? 1 : 0]; }

}  // namespace

void IptvInitReplyParsers(int reassemblyTimeoutMs) {
    kweave::LinkContext& link = kweave::currentLinkContext();
    link.reassemblyTimeoutMs.store(reassemblyTimeoutMs);
    std::lock_guard lock(link.parsersMutex);
    for (ReplyParser& parser : link.parsers) {
        // Runs before the assignment so a half-read body is freed rather than overwritten and
        // lost.
        ResetParser(&parser);
        parser = ReplyParser{};
        // Only the shared parsers get the new timeout here; the link also keeps it in
        // reassemblyTimeoutMs.
        parser.reassemblyTimeout = reassemblyTimeoutMs;
    }
}

void ResetReplyParser(int kind) {
    kweave::LinkContext& link = kweave::currentLinkContext();
    std::lock_guard lock(link.parsersMutex);
    ResetParser(parserFor(link, kind));
}

int ParseReplyBytes(int kind, const uint8_t* bytes, int count, int idleMs, CommandReply* reply, int* consumed) {
    kweave::LinkContext& link = kweave::currentLinkContext();
    std::lock_guard lock(link.parsersMutex);
    return ParseFrameBytes(parserFor(link, kind), bytes, count, idleMs, reply, consumed);
}

namespace kweave {

// Runs a throwaway parser over the bytes. True when a whole frame, good or failed, ends within
// them. The timeout of INT_MAX keeps the idle value 0 from resetting it.
bool containsFrameEnd(const uint8_t* bytes, int count) {
    ReplyParser scratch;
    scratch.reassemblyTimeout = INT_MAX;
    CommandReply reply;
    int consumed = 0;
    const bool ended = ParseFrameBytes(&scratch, bytes, count, 0, &reply, &consumed) == 1;
    // Frees a completed frame's payload. When none completed the pointer is still null, and
    // deleting null does nothing.
    ReleaseReplyPayload(&reply);
    ResetParser(&scratch);
    return ended;
}

}  // namespace kweave
