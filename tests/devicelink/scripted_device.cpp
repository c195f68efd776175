#include "scripted_device.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "devicelink.h"
#include "socket_poll.h"

namespace kweave::test {
namespace {

// Upper bound for EventLog::waitFor, so a missing event fails the test after ten seconds instead
// of hanging the suite.
constexpr auto kLongestWait = std::chrono::seconds(10);

// Copies the four address bytes in array order into an Endpoint.
platform::Endpoint socketAddress(const uint8_t ip[4], uint16_t port) {
    platform::Endpoint address;
    std::memcpy(address.address.data(), ip, 4);
    address.port = port;
    return address;
}

// The whole command: the device link writes it and closes.
std::vector<uint8_t> readAll(const platform::Socket& connection) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[1500];
    for (;;) {
        // Reading ends when two seconds pass with no data, on an error, or when the peer closes
        // (zero bytes). A writer that never closes costs two seconds but still yields what it
        // sent.
        if (platform::waitReadable(connection.handle(), std::chrono::steady_clock::now() + std::chrono::seconds(2)) <=
            0)
            break;
        const platform::IoResult got = platform::receive(connection.handle(), buffer, sizeof buffer,
                                                         platform::Blocking::No);
        if (!got.ok() || got.bytes == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got.bytes);
    }
    return bytes;
}

}  // namespace

// Notifying under the lock means a waiting waitFor rechecks its predicate with the new event
// already in the vector.
void EventLog::add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    added_.notify_all();
}

// The predicate is checked before any wait, so an event logged before the call counts at once.
// False means the event was still absent after kLongestWait.
bool EventLog::waitFor(const std::string& event) {
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, kLongestWait,
                           [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
}

std::vector<std::string> EventLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

int EventLog::indexOf(const std::string& event) const {
    std::lock_guard lock(mutex_);
    const auto found = std::find(events_.begin(), events_.end(), event);
    // Only the first occurrence is found, so comparing two indices gives the order in which those
    // events first appeared.
    return found == events_.end() ? -1 : static_cast<int>(found - events_.begin());
}

ScriptedDevice::ScriptedDevice(std::string name, Ipv4 ip, uint16_t tcpPort, EventLog& log)
    : name_(std::move(name)), ip_(ip), log_(log) {
    listener_ = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes).socket;
    // Any failure to open, bind or listen throws before the serving thread starts, so a failed
    // construction leaves no thread running.
    if (!listener_.valid() ||
        platform::bindSocket(listener_.handle(), socketAddress(ip_.data(), tcpPort), platform::PortUse::Restartable)
            .failed() ||
        platform::listenOn(listener_.handle(), 16).failed())
        throw std::runtime_error("scripted device " + name_ + ": cannot listen");
    thread_ = std::thread([this] { serve(); });
}

// Setting stopping_ and notifying released_ ends both the serving loop and any answer thread
// waiting for a release.
ScriptedDevice::~ScriptedDevice() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        released_.notify_all();
    }
    thread_.join();
    for (std::thread& answer : answering_) answer.join();
}

void ScriptedDevice::setReply(int requestCode, std::vector<uint8_t> payload) {
    std::lock_guard lock(mutex_);
    replies_[requestCode] = std::move(payload);
}

void ScriptedDevice::holdReplies() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void ScriptedDevice::release() {
    std::lock_guard lock(mutex_);
    // A count rather than a flag: a release() given before a reply is held is kept, and the next
    // held reply goes at once.
    ++releases_;
    released_.notify_all();
}

void ScriptedDevice::serve() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        // The 50 ms wait makes the loop recheck stopping_ at least that often, which bounds how
        // long the destructor's join takes.
        if (platform::waitReadable(listener_.handle(),
                                   std::chrono::steady_clock::now() + std::chrono::milliseconds(50)) <= 0)
            continue;
        platform::AcceptedConnection accepted = platform::acceptConnection(listener_.handle(), platform::Blocking::No);
        if (accepted.error.failed()) continue;
        // Each command on a thread of its own: a held reply must not keep
        // the next command from being seen.
        answering_.emplace_back(
            [this, connection = std::move(accepted.socket)]() mutable { answer(std::move(connection)); });
    }
}

// Command header: magic (8), the PC's address (4), its reply port (2); then
// the frame, whose code is in bytes 1 and 2.
void ScriptedDevice::answer(platform::Socket connection) {
    const std::vector<uint8_t> command = readAll(connection);
    connection.close();
    // Too short for the header plus the frame's first three bytes: dropped without any log entry.
    if (command.size() < kCommandHeaderSize + 3) return;
    const uint8_t* pcIp = command.data() + 8;
    // Big-endian: bytes 0x1F and 0x90 would give port 8080.
    const auto replyPort = static_cast<uint16_t>((command[12] << 8) | command[13]);
    const int code = (command[kCommandHeaderSize + 1] << 8) | command[kCommandHeaderSize + 2];
    log_.add(name_ + " request " + std::to_string(code));

    std::vector<uint8_t> payload;
    {
        std::unique_lock lock(mutex_);
        if (holding_) {
            // Each held answer uses up one release. If stopping_ ends the wait instead, nothing is
            // sent and no reply is logged.
            released_.wait(lock, [&] { return releases_ > 0 || stopping_; });
            if (stopping_) return;
            --releases_;
        }
        // A code with no setReply gets an empty payload, since operator[] inserts an empty entry.
        payload = replies_[code];
    }
    CommandRequest reply;
    // The reply code is the request code plus one, e.g. request 13 gets reply 14.
    reply.code = code + 1;
    reply.payload = payload.data();
    reply.payloadLength = static_cast<int32_t>(payload.size());
    EncodedFrame frame;
    // If encoding fails, the request stays logged but no reply is logged or sent.
    if (BuildCommandFrame(&reply, &frame) != 0) return;
    const platform::Socket back = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes).socket;
    // Logged before it goes: once sent, the exchange may end and the test
    // look at the log at once.
    log_.add(name_ + " reply " + std::to_string(code + 1));
    // The reply leaves from the device's own address on a port the system picks, so the PC sees it
    // come from this device. If bind or connect fails, the reply is already logged but never sent.
    if (!platform::bindSocket(back.handle(), socketAddress(ip_.data(), 0)).failed() &&
        !platform::connectTo(back.handle(), socketAddress(pcIp, replyPort)).failed()) {
        const platform::ByteRange whole{frame.bytes, static_cast<size_t>(frame.length)};
        platform::sendGathered(back.handle(), {&whole, 1});
    }
    FreeEncodedFrame(&frame);
}

}  // namespace kweave::test
