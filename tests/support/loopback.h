// Test support: free loopback ports, captured diagnostic lines, and a PC-side
// device link wired to an in-process simulator on 127.0.0.0/8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devicelink.h"
#include "free_port.h"
#include "network_settings.h"
#include "simulator.h"

namespace kweave::test {

// Collects diagnostic lines for the lifetime of the object.
class DiagnosticCapture {
public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    std::string text() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// The loopback override: PC on 127.0.0.1 with free ports, devices on their
// own free ports, broadcasts to 127.0.0.1 where the simulator listens.
NetworkSettings loopbackSettings();

// Starts the PC side (transport, parsers, database) with settings and a
// simulator with devices; stops both on destruction.
class LoopbackLan {
public:
    // How the PC side starts: adjust changes the settings before the
    // transport starts; givenIp is the window's adapter choice
    // (IptvNetInitWithIp), IptvNetInit when unset.
    struct PcStart {
        std::function<void(NetworkSettings&)> adjust;
        std::optional<Ipv4> givenIp;
    };
    explicit LoopbackLan(std::vector<sim::SimDevice> devices, const PcStart& start = {});
    ~LoopbackLan();
    sim::Simulator& sim() { return *sim_; }
    const NetworkSettings& settings() const { return settings_; }

private:
    NetworkSettings settings_;
    std::unique_ptr<sim::Simulator> sim_;
};

// A copy of the device table of one kind (any nonzero kind: transmitters).
std::vector<DeviceEntry> copyDeviceTable(int kind);

// One device, for tests that talk to a single peer.
sim::SimDevice testDevice(uint8_t kind, const std::string& name, uint8_t lastOctet, uint16_t group = 1);

}  // namespace kweave::test
