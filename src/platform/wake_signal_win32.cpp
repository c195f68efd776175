// The wake-up as a loopback UDP socket connected to itself: a signal is a
// datagram to itself, which WSAPoll sees like any other socket's.
#include <winsock2.h>

#include <cstdint>

#include "wake_signal.h"

namespace kweave::platform {

WakeSignal::WakeSignal() {
    OpenedSocket opened = openSocket(SocketType::Udp, Blocking::No);
    if (opened.error.failed()) return;
    const Endpoint loopback{{127, 0, 0, 1}, 0};
    if (bindSocket(opened.socket.handle(), loopback).failed()) return;
    const Endpoint self = localEndpoint(opened.socket.handle());
    if (self.port == 0 || connectTo(opened.socket.handle(), self).failed()) return;
    handle_ = opened.socket.release();
}

WakeSignal::~WakeSignal() { closeSocket(handle_); }

void WakeSignal::signal() const {
    if (!valid()) return;
    const std::uint8_t one = 1;
    sendNow(handle_, &one, 1);  // a full buffer already means "wake up"
}

void WakeSignal::drain() const {
    std::uint8_t scratch[64];
    while (valid() && receive(handle_, scratch, sizeof scratch, Blocking::No).ok()) {
    }
}

}  // namespace kweave::platform
