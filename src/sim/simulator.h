// A simulated LAN of Tx and Rx devices speaking the device side of the
// command protocol, for tests, benchmarks and the demo.
//
// Each device has its own IPv4 address and replies from it. One UDP socket
// receives the broadcast commands for all devices; every device has its own
// TCP listener for by-IP commands. Replies go to the reply address and port
// named in the command header: a new TCP connection for a TCP command, a
// datagram for a UDP command.
//
// Every device keeps the state its commands read and write (SimDevice): a
// set followed by a get returns the new value. A Tx and an Rx answer codes
// 257-272 differently. A few rules reach beyond one field:
// - The transmitter address an Rx shows (code 263) is the address of the
//   first Tx of the simulator with the Rx's group ID (0.0.0.0 if none),
//   looked up at each request, so a group change on either side shows.
// - Reboot (240, 100) is acknowledged and changes nothing.
// - Factory reset (35) returns every setting to its factory value (the
//   device as it was given to the constructor or to setDevice) except the
//   MAC address and the IP configuration, which keep the device reachable,
//   and the firmware version texts, which belong to what was installed.
// - Firmware upload: chunks (37) are checked in this order: type (a Tx takes
//   1 and 2, an Rx 0, and a chunk that continues an upload keeps its type)
//   → 240; total size 0, over 64 MiB or unlike the upload in progress → 241;
//   offset not the next expected one (0 always starts a new upload) → 242;
//   length 0, over 8192, unlike the data carried, or past the total → 243;
//   else accepted (0). A rejected chunk leaves the upload in progress as it
//   was. Status polls (39) answer 0 before any complete image, then 1 while
//   the device writes its flash (FirmwareBehaviour: at least writingPolls
//   polls and until writingSeconds have passed since the last chunk), then 2
//   or 3; that outcome stays until a new upload starts. A success changes the
//   version text of the firmware type written.
//
// Timing: every answer of a device (to a broadcast or over its own reply
// connection) can wait a latency, as a real device's processor and network
// take a while. A waiting answer is a timer of the device thread, never a
// sleep, so one slow device does not hold up another's answer.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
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
    // DHCP as the device reports it: 1 on, 0 off; other values are reported
    // as they are (for tests). A set stores 1 for on and 0 for anything else.
    uint8_t dhcp = 0;
    // Discovery replies shorter than the full 51 bytes, for tests (0 = full).
    int discoveryPayloadLength = 0;

    // Settings both kinds keep.
    uint32_t baudRate = 115200;
    bool multicast = false;  // streaming mode: true = multicast, false = unicast
    uint8_t byteParam = 0;
    std::array<uint8_t, 16> block16{};        // write-only over the wire
    std::array<uint8_t, 12> block12{};        // read-only over the wire
    std::array<uint8_t, 16> storedBlock16{};  // written and read back
    std::vector<uint8_t> blob;

    // What the device reports about its signal; fixed unless a test changes it.
    bool linkUp = true;
    bool hdcpOn = true;
    bool videoLocked = true;

    // Transmitter settings: bitrates in kbps of the Full HD, HD and SD
    // streams; downscale modes of a Full HD input (0 none, 1 to HD, 2 to SD)
    // and of an HD input (1 none, 2 to SD); output path 0-3.
    std::array<uint16_t, 3> bitrateKbps{16000, 8000, 2000};
    uint8_t downscaleFullHd = 0;
    uint8_t downscaleHd = 1;
    uint8_t outputPath = 0;
    uint32_t blockListValue = 0;
    std::vector<std::array<uint8_t, 128>> blockList{std::array<uint8_t, 128>{}};  // answered with at least one

    // Receiver settings. The transmitter an Rx shows is not stored: it is the
    // first Tx of the simulator with the Rx's group ID, looked up when asked.
    bool screenOn = true;
    uint8_t osdMode = 0;  // 0 automatic, 1 on, 2 off
    uint8_t auxByte = 0;

    // Version texts (sent in 32 bytes, NUL-padded, cut at 32 bytes): a Tx
    // reports its own and its encoder's firmware, an Rx its firmware.
    std::string txFirmwareVersion = "TX 1.0.0";
    std::string encoderFirmwareVersion = "ENC 1.0.0";
    std::string rxFirmwareVersion = "RX 1.0.0";

    bool operator==(const SimDevice&) const = default;
};

// How a device answers. Faults apply to every reply of the device until
// cleared (times < 0) or for the next `times` replies. A fault changes only
// what goes on the wire: the device has carried out the command.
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
    ConnectionReset,         // TCP: the reply connection is opened and reset (RST) without a byte; UDP: no reply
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
    // The address a UDP request came from, i.e. which of the PC's addresses
    // it left by; 0.0.0.0 for TCP.
    Ipv4 sourceAddress{};
    int code = 0;
    std::vector<uint8_t> payload;
    bool frameValid = false;  // start byte and both checksums correct
};

// How long a device takes to answer a command: `ms` plus a uniformly random
// 0..`jitterMs`, drawn afresh for each answer. Added to any Delay fault.
struct ReplyLatency {
    int ms = 0;
    int jitterMs = 0;

    bool operator==(const ReplyLatency&) const = default;
};

struct SimOptions {
    // Where the broadcast commands arrive: bind address of the shared UDP
    // socket. 255.255.255.255 binds to every local address (0.0.0.0).
    Ipv4 udpListenAddress{255, 255, 255, 255};
    uint16_t deviceTcpPort = 9001;
    uint16_t deviceUdpPort = 9002;
    // Real devices spread their answers to one broadcast a little; the
    // simulator sends at most this many replies per millisecond. 0 sends
    // every due reply at once, for tests of a PC under a burst.
    int repliesPerMillisecond = 16;
    // Every device's answer time, unless Simulator::setLatency gives one its own.
    ReplyLatency latency;
    // Keep every request for requests() to return. Benchmarks turn it off: a
    // long upload would otherwise keep a copy of every chunk.
    bool recordRequests = true;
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
    // Replaces the device, its factory settings included.
    void setDevice(int index, const SimDevice& device);
    void setFault(int index, const Fault& fault);
    void clearFaults();
    // One device's answer time instead of SimOptions::latency, from its next
    // answer on (a slow device among fast ones).
    void setLatency(int index, const ReplyLatency& latency);
    // Replace the generic reply payload of one code for one device.
    void setReplyPayload(int index, int requestCode, std::vector<uint8_t> payload);

    // Firmware behaviour of one device after a complete image has been assembled.
    struct FirmwareBehaviour {
        int writingPolls = 0;    // status polls (code 39) answered 1 "writing" before the outcome
        bool succeed = true;     // then 2 (success) or 3 (failed)
        std::string newVersion;  // after success: the new version text (empty: derive one, e.g. "<old>+1")
        // How long the flash write takes after the last chunk: polls within
        // this time answer 1 "writing" too. Both this and writingPolls must
        // be over before the outcome shows.
        double writingSeconds = 0;
        // Told of every image the device assembles whole (before the write),
        // on the device thread: the firmware type (0 Rx, 1 Tx, 2 encoder)
        // and the bytes as they arrived, for a check that they came through
        // unchanged.
        std::function<void(const SimDevice& device, uint8_t type, const std::vector<uint8_t>& image)> imageReceived{};
    };
    void setFirmwareBehaviour(int index, const FirmwareBehaviour& behaviour);
    // The last image the device assembled completely (empty if none).
    std::vector<uint8_t> uploadedImage(int index) const;

    // A fault that applies only to replies to one request code of one device
    // (same Fault semantics as setFault, `times` counts replies to that code).
    // It takes the place of the setFault fault for that code, which is then
    // neither applied nor counted; FaultKind::None removes it.
    void setCommandFault(int index, int requestCode, const Fault& fault);

    // Faults on upload chunks (code 37), keyed by the chunk's offset field.
    // Unlike the faults above they strike before the device takes the chunk:
    // a silent, rejected or vanishing chunk is not stored, so the same chunk
    // sent again is accepted once the fault is spent. One fault per offset;
    // a new one for the same offset replaces it.
    enum class ChunkFaultKind { Silent, Reject, Vanish };
    struct ChunkFault {
        ChunkFaultKind kind = ChunkFaultKind::Silent;
        uint32_t atOffset = 0;  // the chunk whose offset field equals this
        uint8_t status = 0;     // Reject: chunk reply byte 0
        // Silent/Reject: how many times (< 0 always); Vanish: the device stops
        // answering every command from that chunk on until clearFaults().
        int times = -1;
    };
    void setChunkFault(int index, const ChunkFault& fault);
    // clearFaults() also clears command and chunk faults and ends a Vanish.
    // A vanished device neither answers nor carries out commands; its
    // requests are still recorded.

    std::vector<RecordedRequest> requests() const;
    int requestCount(int code) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A deterministic fleet: tx transmitters then rx receivers, with names, group
// IDs, device IDs, MACs, settings and firmware versions derived from the
// seed, addresses counting up from firstIp (127.0.0.2 for loopback).
std::vector<SimDevice> makeFleet(int tx, int rx, uint32_t seed, Ipv4 firstIp = {127, 0, 0, 2});

}  // namespace kweave::sim
