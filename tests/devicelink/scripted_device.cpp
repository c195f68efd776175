#include "scripted_device.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "devicelink.h"

namespace kweave::test {
namespace {

constexpr auto kLongestWait = std::chrono::seconds(10);

sockaddr_in socketAddress(const uint8_t ip[4], uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::memcpy(&address.sin_addr, ip, 4);
    address.sin_port = htons(port);
    return address;
}

// The whole command: the device link writes it and closes.
std::vector<uint8_t> readAll(int connection) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[1500];
    for (;;) {
        pollfd waitFor{connection, POLLIN, 0};
        if (poll(&waitFor, 1, 2000) <= 0) break;
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

}  // namespace

void EventLog::add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    added_.notify_all();
}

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
    return found == events_.end() ? -1 : static_cast<int>(found - events_.begin());
}

ScriptedDevice::ScriptedDevice(std::string name, Ipv4 ip, uint16_t tcpPort, EventLog& log)
    : name_(std::move(name)), ip_(ip), log_(log) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = socketAddress(ip_.data(), tcpPort);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0) {
        close(listener_);
        throw std::runtime_error("scripted device " + name_ + ": cannot listen");
    }
    thread_ = std::thread([this] { serve(); });
}

ScriptedDevice::~ScriptedDevice() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        released_.notify_all();
    }
    thread_.join();
    for (std::thread& answer : answering_) answer.join();
    close(listener_);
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
    ++releases_;
    released_.notify_all();
}

void ScriptedDevice::serve() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        pollfd waitFor{listener_, POLLIN, 0};
        if (poll(&waitFor, 1, 50) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // Each command on a thread of its own: a held reply must not keep
        // the next command from being seen.
        answering_.emplace_back([this, connection] { answer(connection); });
    }
}

// Command header: magic (8), the PC's address (4), its reply port (2); then
// the frame, whose code is in bytes 1 and 2.
void ScriptedDevice::answer(int connection) {
    const std::vector<uint8_t> command = readAll(connection);
    close(connection);
    if (command.size() < kCommandHeaderSize + 3) return;
    const uint8_t* pcIp = command.data() + 8;
    const auto replyPort = static_cast<uint16_t>((command[12] << 8) | command[13]);
    const int code = (command[kCommandHeaderSize + 1] << 8) | command[kCommandHeaderSize + 2];
    log_.add(name_ + " request " + std::to_string(code));

    std::vector<uint8_t> payload;
    {
        std::unique_lock lock(mutex_);
        if (holding_) {
            released_.wait(lock, [&] { return releases_ > 0 || stopping_; });
            if (stopping_) return;
            --releases_;
        }
        payload = replies_[code];
    }
    CommandRequest reply;
    reply.code = code + 1;
    reply.payload = payload.data();
    reply.payloadLength = static_cast<int32_t>(payload.size());
    EncodedFrame frame;
    if (BuildCommandFrame(&reply, &frame) != 0) return;
    const int back = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = socketAddress(ip_.data(), 0);
    const sockaddr_in to = socketAddress(pcIp, replyPort);
    // Logged before it goes: once sent, the exchange may end and the test
    // look at the log at once.
    log_.add(name_ + " reply " + std::to_string(code + 1));
    if (bind(back, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
        connect(back, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        send(back, frame.bytes, static_cast<size_t>(frame.length), MSG_NOSIGNAL);
    }
    close(back);
    FreeEncodedFrame(&frame);
}

}  // namespace kweave::test
