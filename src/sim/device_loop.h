// The device thread: one wait over the shared UDP socket, every device's
// TCP listener and the connections in flight, plus a timer queue for replies
// that go out later. No wait in here is longer than the next deadline, so a
// slow or absent PC never holds up the other devices.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "command_frame.h"
#include "sim_shared_state.h"
#include "tcp_connections.h"
#include "wake_signal.h"

namespace kweave::sim {

class DeviceLoop {
public:
    // wake: signalled by the API threads to stop the loop or to make it
    // pick up a changed device address.
    DeviceLoop(const SimOptions& options, DeviceTable& table, const platform::WakeSignal& wake);
    ~DeviceLoop();
    DeviceLoop(const DeviceLoop&) = delete;
    DeviceLoop& operator=(const DeviceLoop&) = delete;

    // Binds the UDP socket and every listener; false with a reason otherwise.
    bool open(std::string* error);
    void run(const std::atomic<bool>& stopping);

private:
    struct Listener {
        Socket fd;
        Ipv4 ip{};         // where it listens; replies leave from here too
        Ipv4 lastTried{};  // the last address we tried to move to
    };
    struct Scheduled {
        bool overTcp = false;
        Ipv4 from{};
        Ipv4 to{};
        uint16_t port = 0;
        std::vector<uint8_t> bytes;
        int holdOpenMs = 0;
        bool reset = false;
    };

    void pollOnce();
    std::chrono::microseconds pollTimeout(Clock::time_point now) const;
    Clock::time_point passStart_ = Clock::now();
    void drainWake();
    void receiveDatagrams();
    void acceptRequests(int deviceIndex, Clock::time_point now);
    // The request is over: the connection is closed and the request answered.
    void finishRequest(InboundRequest& r);
    void serviceInbound(const std::vector<short>& revents, Clock::time_point now);
    void serviceOutbound(const std::vector<short>& revents, Clock::time_point now);
    void handle(RecordedRequest request);
    void runDueSends(Clock::time_point now);
    void startSend(Scheduled& send, Clock::time_point now);
    void followAddressChanges();

    SimOptions options_;
    DeviceTable& table_;
    const platform::WakeSignal& wake_;
    ReplyParser parser_{};
    Socket udp_;
    Socket burstSender_;  // only when replies are not paced
    std::vector<Listener> listeners_;
    std::vector<InboundRequest> inbound_;
    std::vector<OutboundReply> outbound_;
    std::multimap<Clock::time_point, Scheduled> schedule_;  // equal times keep their order
    Clock::time_point sendsPausedUntil_{};
    Clock::time_point acceptsPausedUntil_{};
    bool addressesMayHaveChanged_ = false;
    std::vector<uint8_t> datagram_;
};

}  // namespace kweave::sim
