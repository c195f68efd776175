#include "loopback.h"

#include <stdexcept>

#include "diagnostics.h"
#include "transport_config.h"

namespace kweave::test {
struct DiagnosticCapture::Shared {
    mutable std::mutex mutex;
    std::string text;
};

DiagnosticCapture::DiagnosticCapture() : shared_(std::make_shared<Shared>()) {
    setDiagnosticSink([shared = shared_](std::string_view text) {
        std::lock_guard lock(shared->mutex);
        shared->text.append(text);
    });
}

DiagnosticCapture::~DiagnosticCapture() { setDiagnosticsOff(); }

std::string DiagnosticCapture::text() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->text;
}

bool DiagnosticCapture::contains(const std::string& fragment) const {
    return text().find(fragment) != std::string::npos;
}

void DiagnosticCapture::clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->text.clear();
}

NetworkSettings loopbackSettings() {
    NetworkSettings settings;
    settings.localIp = Ipv4{127, 0, 0, 1};
    settings.pcTcpPort = settings.pcUdpPort = sim::freePortPair();
    settings.deviceTcpPort = settings.deviceUdpPort = sim::freePortPair();
    settings.broadcast = Ipv4{127, 0, 0, 1};
    return settings;
}

LoopbackLan::LoopbackLan(std::vector<sim::SimDevice> devices) {
    // A free port is free only until somebody else takes it: suites run side
    // by side, and every outgoing connection takes a port from the same
    // range. A port taken in between costs a fresh pair, not the test.
    constexpr int kAttempts = 5;
    std::string error;
    for (int attempt = 1;; ++attempt) {
        settings_ = loopbackSettings();
        sim::SimOptions options;
        options.udpListenAddress = settings_.broadcast;
        options.deviceTcpPort = settings_.deviceTcpPort;
        options.deviceUdpPort = settings_.deviceUdpPort;
        sim_ = std::make_unique<sim::Simulator>(options, devices);
        if (!sim_->start(&error)) {
            if (attempt == kAttempts) throw std::runtime_error("simulator: " + error);
            continue;
        }
        setTransportSettings(settings_);
        if (IptvNetInit() == 0) break;
        IptvNetDeinit();
        sim_->stop();
        if (attempt == kAttempts) throw std::runtime_error("transport did not start");
    }
    IptvInitReplyParsers(2000);
    IptvInitDeviceInfoDb();
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
}

LoopbackLan::~LoopbackLan() {
    IptvNetDeinit();
    sim_->stop();
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
}

std::vector<DeviceEntry> copyDeviceTable(int kind) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    std::vector<DeviceEntry> entries(copy.items, copy.items + copy.entryCount);
    IptvFreeDeviceArray(&copy);
    return entries;
}

sim::SimDevice testDevice(uint8_t kind, const std::string& name, uint8_t lastOctet, uint16_t group) {
    sim::SimDevice device;
    device.kind = kind;
    device.name = name;
    device.ip = {127, 0, 0, lastOctet};
    device.netmask = {255, 0, 0, 0};
    device.mac = {0x02, 0x00, 0x00, 0x00, kind, lastOctet};
    device.groupId = group;
    device.deviceId = lastOctet;
    return device;
}

}  // namespace kweave::test
