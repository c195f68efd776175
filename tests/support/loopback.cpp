#include "loopback.h"

#include <stdexcept>

#include "diagnostics.h"
#include "start_on_free_ports.h"
#include "transport_config.h"

namespace kweave::test {
struct DiagnosticCapture::Shared {
    mutable std::mutex mutex;
    std::string text;
};

DiagnosticCapture::DiagnosticCapture() : shared_(std::make_shared<Shared>()) {
    // The sink keeps its own copy of the shared pointer, so the buffer outlives this object for as
    // long as the sink exists.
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
    // The PC's port is passed in so that the devices get a pair apart from it.
    settings.deviceTcpPort = settings.deviceUdpPort = sim::freePortPairOtherThan(settings.pcTcpPort);
    settings.broadcast = Ipv4{127, 0, 0, 1};
    return settings;
}

LoopbackLan::LoopbackLan(std::vector<sim::SimDevice> devices, const PcStart& start) {
    // The PC's ports, too, may be taken before the transport binds them.
    constexpr int kAttempts = 5;
    std::string error;
    for (int attempt = 1;; ++attempt) {
        sim_ = sim::startOnFreePorts(
            devices,
            [this](sim::SimOptions& options) {
                // Drawn inside the callback, so settings_ holds the ports of the simulator that
                // started.
                settings_ = loopbackSettings();
                options.udpListenAddress = settings_.broadcast;
                options.deviceTcpPort = settings_.deviceTcpPort;
                options.deviceUdpPort = settings_.deviceUdpPort;
            },
            error, kAttempts);
        if (!sim_) throw std::runtime_error("simulator: " + error);
        if (start.adjust) start.adjust(settings_);
        setTransportSettings(settings_);
        // A zero return means the transport is up; otherwise both sides are torn down and the
        // start repeats with new ports, at most kAttempts times.
        if ((start.givenIp ? IptvNetInitWithIp(start.givenIp->data()) : IptvNetInit()) == 0) break;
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
    // The entries are copied out before IptvFreeDeviceArray releases the array.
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
    // 0x02 in the first byte marks a locally administered address; kind and last octet make the
    // address distinct per device.
    device.mac = {0x02, 0x00, 0x00, 0x00, kind, lastOctet};
    device.groupId = group;
    device.deviceId = lastOctet;
    return device;
}

}  // namespace kweave::test
