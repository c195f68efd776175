// Addresses, errors and results the platform's network calls speak in, the
// same on every system: callers never see errno, WSAGetLastError or a
// sockaddr.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kweave::platform {

// An IPv4 address in network order, as it appears on the wire.
using Ipv4Bytes = std::array<std::uint8_t, 4>;

struct Endpoint {
    Ipv4Bytes address{};  // 0.0.0.0: any local address
    std::uint16_t port = 0;
};

enum class NetErrorKind {
    None,
    WouldBlock,         // nothing to take or no room now; try after a wait
    InProgress,         // a non-blocking connect has started
    ConnectionAborted,  // a queued connection went away before it was accepted
    AddressInUse,
    OutOfResources,  // descriptors, buffers or memory exhausted
    TimedOut,        // the deadline passed first
    Other,
};

struct NetError {
    NetErrorKind kind = NetErrorKind::None;
    int code = 0;  // the system's own number, for messages that print it

    bool failed() const { return kind != NetErrorKind::None; }
    // The system's description of code ("Address already in use").
    std::string text() const;
};

// What a send or receive moved: bytes >= 0 when it worked, else the error.
struct IoResult {
    std::ptrdiff_t bytes = 0;
    NetError error;

    bool ok() const { return !error.failed(); }
};

}  // namespace kweave::platform
