// A simulated LAN of Tx and Rx devices speaking the device side of the
// command protocol, for tests, benchmarks and the demo.
//
// Each device has its own IPv4 address and replies from it. One UDP socket
// receives the broadcast commands for all devices; every device has its own
// TCP listener for by-IP commands. Replies go to the reply address and port
// named in the command header: a new TCP connection for a TCP command, a
// datagram for a UDP command.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kweave::sim {

using Ipv4 = std::array<uint8_t, 4>;
using Mac = std::array<uint8_t, 6>;

struct SimDevice {
    uint8_t kind = 1;  // 1 = Tx, 0 = Rx; other values are sent as they are (for tests)
    std::string name;  // sent as UTF-8 in 32 bytes, NUL-padded, cut at 32 bytes
    Ipv4 ip{};
    Ipv4 netmask{255, 255, 255, 0};
    Ipv4 gateway{};
    Mac mac{};
    uint16_t groupId = 0;
    uint16_t deviceId = 0;  // discovery carries the low byte
    uint16_t opaqueWord = 0;
    std::array<uint8_t, 3> opaqueBytes{};
    bool dhcp = false;
    // Discovery replies shorter than the full 51 bytes, for tests (0 = full).
    int discoveryPayloadLength = 0;
};

// How a device answers. Faults apply to every reply of the device until
// cleared (times < 0) or for the next `times` replies.
enum class FaultKind {
    None,
    Silent,                  // no reply at all
    Delay,                   // the good reply after delayMs
    BadHeaderChecksum,       // header checksum byte wrong
    BadPayloadChecksum,      // payload checksum byte wrong
    OtherCodeFirst,          // a frame with another code, then (after delayMs) the good reply, as two sends
    TwoFramesInOneDatagram,  // one send holding a frame with another code followed by the good reply
    FromOtherAddress,        // the good reply, but sent from otherAddress
    HalfFrameThenSilence,    // the first half of the good reply, nothing more (TCP: connection kept open for delayMs)
};

struct Fault {
    FaultKind kind = FaultKind::None;
    int delayMs = 0;
    // After a BadHeaderChecksum, BadPayloadChecksum or FromOtherAddress reply,
    // also send the good reply (from the device's own address) after delayMs.
    bool thenGoodReply = false;
    Ipv4 otherAddress{127, 0, 0, 250};
    int times = -1;  // < 0: until cleared
};

struct RecordedRequest {
    bool overTcp = false;
    int deviceIndex = -1;  // the device that received it over TCP; -1 for UDP
    Ipv4 replyAddress{};
    uint16_t replyPort = 0;
    int code = 0;
    std::vector<uint8_t> payload;
    bool frameValid = false;  // start byte and both checksums correct
};

struct SimOptions {
    // Where the broadcast commands arrive: bind address of the shared UDP
    // socket. 255.255.255.255 binds to every local address (0.0.0.0).
    Ipv4 udpListenAddress{255, 255, 255, 255};
    uint16_t deviceTcpPort = 9001;
    uint16_t deviceUdpPort = 9002;
};

class Simulator {
public:
    Simulator(SimOptions options, std::vector<SimDevice> devices);
    ~Simulator();  // stops
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds every socket and starts the device thread. False with a reason
    // when a socket cannot be bound.
    bool start(std::string* error = nullptr);
    void stop();

    int deviceCount() const;
    SimDevice device(int index) const;  // a snapshot of the device's current state
    void setDevice(int index, const SimDevice& device);
    void setFault(int index, const Fault& fault);
    void clearFaults();
    // Replace the generic reply payload of one code for one device.
    void setReplyPayload(int index, int requestCode, std::vector<uint8_t> payload);

    std::vector<RecordedRequest> requests() const;
    int requestCount(int code) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A deterministic fleet: tx transmitters then rx receivers, with names, group
// IDs, device IDs and MACs derived from the seed, addresses counting up from
// firstIp (127.0.0.2 for loopback).
std::vector<SimDevice> makeFleet(int tx, int rx, uint32_t seed, Ipv4 firstIp = {127, 0, 0, 2});

}  // namespace kweave::sim
