#include "tcp_connections.h"

#include "frame_codec.h"

namespace kweave::sim {

bool InboundRequest::readAvailable() {
    // Room for the largest request (a firmware chunk) in one read.
    uint8_t chunk[16384];
    for (;;) {
        const platform::IoResult n = platform::receive(fd.handle(), chunk, sizeof chunk, platform::Blocking::No);
        if (n.ok() && n.bytes > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n.bytes);
            if (requestComplete(bytes)) return true;
            continue;
        }
        if (n.error.kind == platform::NetErrorKind::WouldBlock) return false;
        return true;  // end of stream or a reset
    }
}

bool OutboundReply::onReady(short revents, Clock::time_point now) {
    if (holding) return (revents & (platform::kPollError | platform::kPollHangUp)) == 0;
    // A connection that failed fails the send below as well; only a reset
    // needs to know first that the connection is up.
    if (sent == 0 && resetWhenConnected) {
        if (platform::pendingError(fd.handle()).failed()) return false;
        platform::resetOnClose(fd.handle());
        fd.close();
        return false;
    }
    while (sent < bytes.size()) {
        const platform::IoResult n = platform::sendNow(fd.handle(), bytes.data() + sent, bytes.size() - sent);
        if (n.ok() && n.bytes > 0) {
            sent += static_cast<std::size_t>(n.bytes);
            continue;
        }
        return n.error.kind == platform::NetErrorKind::WouldBlock;
    }
    if (holdOpenMs <= 0) return false;
    holding = true;
    deadline = now + std::chrono::milliseconds(holdOpenMs);
    return true;
}

}  // namespace kweave::sim
