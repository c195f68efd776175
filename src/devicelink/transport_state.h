// Process-wide state shared by the transport's units.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "network_settings.h"

namespace kweave::transport {

struct State {
    std::atomic<int> tcpListener{-1};
    std::atomic<int> udpSocket{-1};
    std::mutex dataIo;
    std::mutex settingsMutex;  // guards settings and localIp; taken after dataIo, never before
    uint8_t localIp[4] = {};
    NetworkSettings settings;
};

State& state();

// The PC's address from its host name, or from the first non-loopback IPv4
// interface that is up when the name resolves to nothing or to loopback (as
// Debian's 127.0.1.1 does). 0.0.0.0 when there is none.
Ipv4 hostAddress();

}  // namespace kweave::transport
