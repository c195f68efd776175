// A hostile neighbour on the loopback network: floods the PC's reply ports
// with datagrams that are garbage or only look like replies, and opens TCP
// connections to its reply listener that send garbage, stay silent or close
// at once. Runs until killed or until its time is up.
//
//   kweave_flooder <pc UDP port> <pc TCP port> <milliseconds> <seed> [pause µs]
//
// Every packet goes to 127.0.0.1: there is no way to point it elsewhere.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include "socket.h"

namespace {

namespace platform = kweave::platform;

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHeldConnections = 16;
constexpr int kDiscoveryReplyCode = 255;
constexpr int kDiscoveryPayloadLength = 51;

platform::Endpoint loopback(uint16_t port) { return {{127, 0, 0, 1}, port}; }

uint8_t sum8(const Bytes& bytes, std::size_t from, std::size_t to) {
    uint8_t sum = 0;
    for (std::size_t i = from; i < to && i < bytes.size(); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

class Garbage {
public:
    explicit Garbage(unsigned seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    Bytes noise(int length) {
        Bytes b(static_cast<std::size_t>(length));
        for (uint8_t& x : b) x = static_cast<uint8_t>(below(256));
        return b;
    }

    // A frame with both checksums right: only a code no exchange awaits is used.
    Bytes frame(int code, const Bytes& payload) {
        const std::size_t length = payload.size() + 1;
        Bytes f{0x74, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), static_cast<uint8_t>(length >> 8),
                static_cast<uint8_t>(length)};
        f.push_back(sum8(f, 1, 5));
        f.insert(f.end(), payload.begin(), payload.end());
        f.push_back(sum8(payload, 0, payload.size()));
        return f;
    }

    Bytes datagram() {
        switch (below(7)) {
            case 0: return noise(1 + below(1400));
            case 1: {  // starts like a frame, the rest is noise
                Bytes b = noise(1 + below(64));
                b[0] = 0x74;
                return b;
            }
            case 2: {  // a frame cut short
                Bytes f = frame(kDiscoveryReplyCode, noise(kDiscoveryPayloadLength));
                f.resize(1 + static_cast<std::size_t>(below(static_cast<int>(f.size()) - 1)));
                return f;
            }
            case 3: {  // a command, as another PC would broadcast it
                Bytes b{'I', 'P', 'T', 'V', '_', 'C', 'M', 'D'};
                const Bytes rest = noise(below(40));
                b.insert(b.end(), rest.begin(), rest.end());
                return b;
            }
            case 4: {  // a discovery reply with its header checksum wrong
                Bytes f = frame(kDiscoveryReplyCode, noise(kDiscoveryPayloadLength));
                f[5] = static_cast<uint8_t>(f[5] + 1 + below(255));
                return f;
            }
            case 5: {  // a discovery reply with its payload checksum wrong
                Bytes f = frame(kDiscoveryReplyCode, noise(kDiscoveryPayloadLength));
                f.back() = static_cast<uint8_t>(f.back() + 1 + below(255));
                return f;
            }
            default:  // a well-formed frame of a code nobody asked for
                return frame(1000 + below(1000), noise(below(64)));
        }
    }

private:
    std::mt19937 random_;
};

struct Held {
    platform::Socket socket;
    Clock::time_point until;
};

platform::Socket connectTo(uint16_t port) {
    platform::Socket socket = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes).socket;
    if (socket.valid() && !platform::connectTo(socket.handle(), loopback(port)).failed()) return socket;
    return {};
}

void oneConnection(Garbage& g, uint16_t port, std::deque<Held>& held) {
    platform::Socket socket = connectTo(port);
    if (!socket.valid()) return;
    const int what = g.below(3);
    if (what == 0) return;  // closes at once
    if (what == 1) {
        const Bytes b = g.datagram();
        platform::sendNow(socket.handle(), b.data(), b.size());
    }
    if (held.size() >= kMaxHeldConnections) held.pop_front();
    held.push_back({std::move(socket), Clock::now() + std::chrono::milliseconds(100 + g.below(1500))});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <pc UDP port> <pc TCP port> <milliseconds> <seed> [pause us]\n", argv[0]);
        return 2;
    }
    const auto udpPort = static_cast<uint16_t>(std::atoi(argv[1]));
    const auto tcpPort = static_cast<uint16_t>(std::atoi(argv[2]));
    const auto until = Clock::now() + std::chrono::milliseconds(std::atol(argv[3]));
    Garbage g(static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    const std::chrono::microseconds pause(argc > 5 ? std::atol(argv[5]) : 2000);

    const platform::Socket udp = platform::openSocket(platform::SocketType::Udp, platform::Blocking::Yes).socket;
    const platform::Endpoint udpTo = loopback(udpPort);
    std::deque<Held> held;
    long datagrams = 0, connections = 0;
    while (Clock::now() < until) {
        if (g.below(4) == 0) {
            oneConnection(g, tcpPort, held);
            ++connections;
        } else {
            const Bytes b = g.datagram();
            platform::sendDatagramTo(udp.handle(), b.data(), b.size(), udpTo);
            ++datagrams;
        }
        while (!held.empty() && held.front().until <= Clock::now()) held.pop_front();
        std::this_thread::sleep_for(pause);
    }
    held.clear();
    std::printf("flooder: %ld datagrams, %ld connections\n", datagrams, connections);
    return 0;
}
