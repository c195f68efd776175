// What the request handlers share: the options, the token, the device
// table, the events and the two locks that keep changes apart.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "audit_log.h"
#include "service_devices.h"
#include "event_hub.h"
#include "serve_options.h"

namespace kweave::serve {

// Each listener may fall this many events behind before it loses some.
inline constexpr size_t kEventQueueLimit = 256;
inline constexpr size_t kMaxEventListeners = 128;

struct ServiceState {
    ServiceState(ServeOptions serveOptions, std::FILE* out)
        : options(std::move(serveOptions)), audit(out), events(kEventQueueLimit, kMaxEventListeners) {}

    const ServeOptions options;
    std::string token;
    AuditLog audit;
    EventHub events;
    DeviceTable devices;

    // One change at a time: a second caller is told 409 rather than queued,
    // so a control system never has a stale press carried out late.
    std::mutex changeGate;
    // Scans and changes use the device link one at a time: the scan empties
    // and refills the device link's table and listens on the same ports.
    std::mutex deviceLink;
    std::atomic<bool> linkOpen{false};

    // Scans (the device link must be open and deviceLink held), swaps the
    // result in and tells the listeners what changed.
    void scanDevices();
    // Tells the listeners about devices found, changed or lost.
    void publishDeviceChanges(const std::vector<DeviceChange>& changes);
};

}  // namespace kweave::serve
