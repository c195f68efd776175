// A simulator on free loopback ports and a raw PC to talk to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "raw_pc.h"
#include "simulator.h"
#include "start_on_free_ports.h"

namespace kweave::sim::test {

// Our own corner of 127/8, away from the addresses other suites use.
constexpr Ipv4 kFirstIp{127, 77, 0, 2};

inline Bytes macOf(const SimDevice& d) { return Bytes(d.mac.begin(), d.mac.end()); }
inline Bytes ipBytes(const Ipv4& ip) { return Bytes(ip.begin(), ip.end()); }

inline Bytes name32(const std::string& name) {
    Bytes out(32, 0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 32), out.begin());
    return out;
}

inline bool eventually(const std::function<bool()>& condition, milliseconds limit = milliseconds(2000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

class SimulatorFixture : public ::testing::Test {
protected:
    void startWith(std::vector<SimDevice> devices) {
        fleet = devices;
        std::string error;
        sim = startOnFreePorts(
            devices,
            [this](SimOptions& chosen) {
                options.udpListenAddress = kPcIp;
                options.deviceTcpPort = freeTcpPort();
                options.deviceUdpPort = freeUdpPort();
                chosen = options;
            },
            error);
        ASSERT_TRUE(sim) << error;
    }

    void broadcast(int code, const Bytes& payload) { pc.sendUdp(kPcIp, options.deviceUdpPort, code, payload); }
    bool sendTcp(const Ipv4& ip, int code, const Bytes& payload) {
        return pc.sendTcp(ip, options.deviceTcpPort, code, payload);
    }

    // One by-IP command and the reply frame that came back, in hex ("" when
    // none came within `quiet`).
    std::string askTcp(const Ipv4& ip, int code, const Bytes& payload, milliseconds quiet = milliseconds(1500)) {
        if (!sendTcp(ip, code, payload)) return "not delivered";
        const std::vector<Arrival> got = pc.connections(quiet, 1);
        return got.empty() ? std::string() : hex(got[0].bytes);
    }
    // One by-MAC command to the device with this MAC, likewise.
    std::string askByMac(const Mac& mac, int code, const Bytes& values, milliseconds quiet = milliseconds(1000)) {
        broadcast(code, concat(Bytes(mac.begin(), mac.end()), values));
        const std::vector<Arrival> got = pc.datagrams(quiet, 1);
        return got.empty() ? std::string() : hex(got[0].bytes);
    }
    // The reply frame a device should send, in the same hex.
    static std::string reply(int requestCode, const Bytes& payload) {
        return hex(frameBytes(requestCode + 1, payload));
    }

    RawPc pc;
    SimOptions options;
    std::vector<SimDevice> fleet;
    std::unique_ptr<Simulator> sim;
};

}  // namespace kweave::sim::test
