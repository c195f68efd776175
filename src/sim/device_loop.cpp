#include "device_loop.h"

#include <algorithm>
#include <chrono>

#include "frame_codec.h"
#include "request_handler.h"
#include "peer_socket_calls.h"

namespace kweave::sim {
namespace {

constexpr int kDatagramsPerWake = 64;
constexpr int kMaxPollWaitMs = 1000;
constexpr int kParserReassemblyMs = 2000;
// Out of descriptors, a listener stays readable while accept() keeps failing;
// it rests this long instead of spinning, and the connection waits queued.
constexpr auto kAcceptRest = std::chrono::milliseconds(20);

constexpr Ipv4 kLimitedBroadcast{255, 255, 255, 255};

// To the microsecond: a wait rounded up to whole milliseconds would add half
// a millisecond on average to every answer given a latency.
std::chrono::microseconds timeUntil(Clock::time_point now, Clock::time_point when) {
    if (when <= now) return std::chrono::microseconds(0);
    const auto us = std::chrono::ceil<std::chrono::microseconds>(when - now);
    return std::min<std::chrono::microseconds>(us, std::chrono::milliseconds(kMaxPollWaitMs));
}

}  // namespace

DeviceLoop::DeviceLoop(const SimOptions& options, DeviceTable& table, const platform::WakeSignal& wake)
    : options_(options), table_(table), wake_(wake), datagram_(65536) {
    parser_.reassemblyTimeout = kParserReassemblyMs;
}

DeviceLoop::~DeviceLoop() { ResetParser(&parser_); }

bool DeviceLoop::open(std::string* error) {
    const Ipv4 udpIp = options_.udpListenAddress == kLimitedBroadcast ? Ipv4{} : options_.udpListenAddress;
    udp_ = openUdpReceiver(udpIp, options_.deviceUdpPort, error);
    if (!udp_.valid()) return false;
    // A burst as devices on a wire make it: the replies leave back to back
    // instead of each waiting for a socket of its own.
    if (options_.repliesPerMillisecond <= 0) {
        burstSender_ = openUdpSender(error);
        if (!burstSender_.valid()) return false;
    }
    std::vector<Ipv4> ips;
    {
        std::lock_guard lock(table_.mutex);
        for (const SimDevice& device : table_.devices) ips.push_back(device.ip);
    }
    for (const Ipv4& ip : ips) {
        Socket fd = openTcpListener(ip, options_.deviceTcpPort, error);
        if (!fd.valid()) return false;
        listeners_.push_back({std::move(fd), ip, ip});
    }
    return true;
}

void DeviceLoop::run(const std::atomic<bool>& stopping) {
    while (!stopping.load()) pollOnce();
}

void DeviceLoop::pollOnce() {
    using platform::kPollReadable;
    std::vector<platform::PollEntry> fds;
    fds.reserve(2 + listeners_.size() + inbound_.size() + outbound_.size());
    fds.push_back({wake_.waitHandle(), kPollReadable, 0});
    fds.push_back({udp_.handle(), kPollReadable, 0});
    const bool accepting = Clock::now() >= acceptsPausedUntil_;
    for (const Listener& l : listeners_) {
        fds.push_back({l.fd.handle(), static_cast<short>(accepting ? kPollReadable : 0), 0});
    }
    for (const InboundRequest& r : inbound_) fds.push_back({r.fd.handle(), kPollReadable, 0});
    for (const OutboundReply& r : outbound_) fds.push_back({r.fd.handle(), r.pollEvents(), 0});

    if (platform::waitSockets(fds, pollTimeout(Clock::now())).error.failed()) return;
    const Clock::time_point now = Clock::now();
    // Requests handled in this pass are timed from the same instant, so a
    // reply due "at once" goes out in this pass instead of a poll tick later.
    passStart_ = now;
    auto revents = [&](std::size_t first, std::size_t count) {
        std::vector<short> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(fds[first + i].happened);
        return out;
    };
    const std::size_t listenerBase = 2;
    const std::size_t inboundBase = listenerBase + listeners_.size();
    const std::vector<short> inboundEvents = revents(inboundBase, inbound_.size());
    const std::vector<short> outboundEvents = revents(inboundBase + inbound_.size(), outbound_.size());

    if (fds[0].happened != 0) drainWake();
    if (fds[1].happened != 0) receiveDatagrams();
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        if (fds[listenerBase + i].happened != 0) acceptRequests(static_cast<int>(i), now);
    }
    serviceInbound(inboundEvents, now);
    serviceOutbound(outboundEvents, now);
    runDueSends(now);
    if (addressesMayHaveChanged_) followAddressChanges();
}

std::chrono::microseconds DeviceLoop::pollTimeout(Clock::time_point now) const {
    std::chrono::microseconds timeout = std::chrono::milliseconds(kMaxPollWaitMs);
    if (!schedule_.empty()) timeout = timeUntil(now, std::max(schedule_.begin()->first, sendsPausedUntil_));
    if (now < acceptsPausedUntil_) timeout = std::min(timeout, timeUntil(now, acceptsPausedUntil_));
    for (const InboundRequest& r : inbound_) timeout = std::min(timeout, timeUntil(now, r.deadline));
    for (const OutboundReply& r : outbound_) timeout = std::min(timeout, timeUntil(now, r.deadline));
    return timeout;
}

void DeviceLoop::drainWake() {
    wake_.drain();
    addressesMayHaveChanged_ = true;
}

void DeviceLoop::receiveDatagrams() {
    for (int i = 0; i < kDatagramsPerWake; ++i) {
        const platform::ReceivedDatagram got = platform::receiveFrom(udp_.handle(), datagram_.data(), datagram_.size(),
                                                                     platform::Blocking::No);
        if (!got.result.ok()) return;
        RecordedRequest request = decodeRequest(parser_, datagram_.data(), static_cast<std::size_t>(got.result.bytes));
        request.sourceAddress = got.from.address;
        request.overTcp = false;
        request.deviceIndex = -1;
        handle(std::move(request));
    }
}

// One connection per pass: a device has mostly one request at a time from a
// PC, and asking the queue again would cost every request a system call;
// whatever else is queued keeps the listener readable for the next pass.
void DeviceLoop::acceptRequests(int deviceIndex, Clock::time_point now) {
    platform::AcceptedConnection accepted = platform::acceptConnection(listeners_[deviceIndex].fd.handle(),
                                                                       platform::Blocking::No);
    if (accepted.error.failed()) {
        if (accepted.error.kind == platform::NetErrorKind::OutOfResources) acceptsPausedUntil_ = now + kAcceptRest;
        return;
    }
    InboundRequest request{std::move(accepted.socket), deviceIndex, {}, now + kRequestReadTimeout};
    // A PC sends its command as soon as the connection is up, so it is
    // mostly here already: reading it now saves a pass through poll.
    if (request.readAvailable()) finishRequest(request);
    else inbound_.push_back(std::move(request));
}

void DeviceLoop::finishRequest(InboundRequest& r) {
    r.fd.close();
    if (r.bytes.empty()) return;  // a connection that said nothing (a port probe) is no request
    RecordedRequest request = decodeRequest(parser_, r.bytes.data(), r.bytes.size());
    request.overTcp = true;
    request.deviceIndex = r.deviceIndex;
    handle(std::move(request));
}

// A request is handled once it is over: a whole frame, the PC closed its
// side, or the PC took too long. The connection is closed first, as the
// reply always goes out on a connection of the device's own.
void DeviceLoop::serviceInbound(const std::vector<short>& revents, Clock::time_point now) {
    std::vector<InboundRequest> finished;
    std::vector<InboundRequest> open;
    for (std::size_t i = 0; i < inbound_.size(); ++i) {
        InboundRequest& r = inbound_[i];
        const bool ready = i < revents.size() && revents[i] != 0;
        if ((ready && r.readAvailable()) || now >= r.deadline) {
            finished.push_back(std::move(r));
        } else {
            open.push_back(std::move(r));
        }
    }
    inbound_ = std::move(open);
    for (InboundRequest& r : finished) finishRequest(r);
}

void DeviceLoop::serviceOutbound(const std::vector<short>& revents, Clock::time_point now) {
    std::vector<OutboundReply> open;
    for (std::size_t i = 0; i < outbound_.size(); ++i) {
        OutboundReply& r = outbound_[i];
        const bool ready = i < revents.size() && revents[i] != 0;
        if (ready && !r.onReady(revents[i], now)) continue;
        if (now >= r.deadline) continue;
        open.push_back(std::move(r));
    }
    outbound_ = std::move(open);
}

void DeviceLoop::handle(RecordedRequest request) {
    const Clock::time_point now = passStart_;
    for (DeviceSend& s : answerRequest(table_, request)) {
        Scheduled send;
        send.overTcp = request.overTcp;
        send.from = s.send.from.value_or(listeners_[s.deviceIndex].ip);
        send.to = request.replyAddress;
        send.port = request.replyPort;
        send.bytes = std::move(s.send.bytes);
        send.holdOpenMs = s.send.holdOpenMs;
        send.reset = s.send.reset;
        schedule_.emplace(now + std::chrono::milliseconds(s.send.delayMs), std::move(send));
    }
    addressesMayHaveChanged_ = true;
}

void DeviceLoop::runDueSends(Clock::time_point now) {
    if (now < sendsPausedUntil_) return;
    // A few hundred devices answer one discovery broadcast at once; unless
    // asked for a burst, their replies leave paced like real devices' do.
    const int paced = options_.repliesPerMillisecond;
    int budget = paced;
    while (!schedule_.empty() && schedule_.begin()->first <= now) {
        if (paced > 0 && budget-- == 0) {
            sendsPausedUntil_ = now + std::chrono::milliseconds(1);
            return;
        }
        auto node = schedule_.extract(schedule_.begin());
        startSend(node.mapped(), now);
    }
}

// A PC that is not listening just loses the reply, as with a real device.
void DeviceLoop::startSend(Scheduled& send, Clock::time_point now) {
    if (!send.overTcp) {
        if (send.reset) return;  // a datagram has no connection to reset
        if (burstSender_.valid()) sendDatagramVia(burstSender_, send.from, send.to, send.port, send.bytes);
        else sendDatagramFrom(send.from, send.to, send.port, send.bytes);
        return;
    }
    Socket fd = startConnectFrom(send.from, send.to, send.port);
    if (!fd.valid()) return;
    OutboundReply reply;
    reply.fd = std::move(fd);
    reply.bytes = std::move(send.bytes);
    reply.holdOpenMs = send.holdOpenMs;
    reply.resetWhenConnected = send.reset;
    reply.deadline = now + kReplyConnectTimeout;
    // On loopback the handshake is usually over when connect() returns:
    // sending now saves a pass through poll. A reply that is to reset the
    // connection waits until it is really up.
    if (!reply.resetWhenConnected && !reply.onReady(platform::kPollWritable, now)) return;
    outbound_.push_back(std::move(reply));
}

// A device given a new address listens there from now on, when this host
// has that address; otherwise it stays reachable where it was.
void DeviceLoop::followAddressChanges() {
    addressesMayHaveChanged_ = false;
    std::vector<Ipv4> ips;
    {
        std::lock_guard lock(table_.mutex);
        for (const SimDevice& device : table_.devices) ips.push_back(device.ip);
    }
    for (std::size_t i = 0; i < listeners_.size() && i < ips.size(); ++i) {
        Listener& l = listeners_[i];
        if (ips[i] == l.ip || ips[i] == l.lastTried) continue;
        l.lastTried = ips[i];
        Socket fd = openTcpListener(ips[i], options_.deviceTcpPort, nullptr);
        if (!fd.valid()) continue;
        l.fd = std::move(fd);
        l.ip = ips[i];
    }
}

}  // namespace kweave::sim
