/*
 * Builds a simulated fleet on loopback and prepares firmware image files for the fleet benchmarks.
 * The constructor picks loopback ports and makes the devices. It starts one simulator serving all
 * of them with the shape's answer latency and flash-write time. Only after a successful start does
 * it export the port override, so a later session start in this process reads it. ImageFile writes
 * a repeatable byte pattern into a new temporary folder and removes the file and folder on
 * destruction.
 */
#include "fleet_lan.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_device.h"
#include "network_settings.h"

namespace kweave::bench {
namespace {

// ports(5000, 5001) gives "5000,5001".
std::string ports(uint16_t tcp, uint16_t udp) { return std::to_string(tcp) + "," + std::to_string(udp); }

// What `kweave` reads at its session start.
void exportOverride(const kweave::NetworkSettings& settings) {
    // The last argument 1 replaces any value already in the environment.
    setenv("KWEAVE_LOCAL_IP", "127.0.0.1", 1);
    setenv("KWEAVE_BROADCAST", "127.0.0.1", 1);
    setenv("KWEAVE_PC_PORTS", ports(settings.pcTcpPort, settings.pcUdpPort).c_str(), 1);
    setenv("KWEAVE_DEVICE_PORTS", ports(settings.deviceTcpPort, settings.deviceUdpPort).c_str(), 1);
}

}  // namespace

FleetLan::FleetLan(const FleetShape& shape) {
    const kweave::NetworkSettings settings = benchLoopbackSettings();
    devices_ = kweave::sim::makeFleet(shape.transmitters, shape.receivers, 18);
    kweave::sim::SimOptions options;
    options.udpListenAddress = {127, 0, 0, 1};
    options.deviceTcpPort = settings.deviceTcpPort;
    options.deviceUdpPort = settings.deviceUdpPort;
    options.latency.ms = shape.latencyMs;
    options.recordRequests = false;
    simulator_ = std::make_unique<kweave::sim::Simulator>(options, devices_);
    kweave::sim::Simulator::FirmwareBehaviour firmware;
    firmware.writingSeconds = shape.writingSeconds;
    // Every device gets the same firmware behaviour, set before the simulator starts.
    for (int i = 0; i < static_cast<int>(devices_.size()); ++i) simulator_->setFirmwareBehaviour(i, firmware);
    // On failure error_ gets a prefix and the environment is left as it was.
    if (!simulator_->start(&error_)) {
        error_ = "simulator: " + error_;
        return;
    }
    exportOverride(settings);
}

FleetLan::~FleetLan() = default;

kweave::sim::Ipv4 FleetLan::address(int index) const { return devices_.at(static_cast<size_t>(index)).ip; }

ImageFile::ImageFile(size_t bytes) {
    // mkdtemp rewrites the six X's in place, so the template must be a writable array.
    char folder[] = "/tmp/kweave-fleet-bench-XXXXXX";
    // If no folder could be made, path() stays empty.
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    path_ = folder_ + "/image.bin";
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) return;
    // The low byte of k*131 + (k>>13). For k=2 that is 262 & 0xFF = 6, and for k=8192 it is
    // 1,073,153 & 0xFF = 1.
    for (size_t k = 0; k < bytes; ++k) std::fputc(static_cast<int>((k * 131 + (k >> 13)) & 0xFF), file);
    std::fclose(file);
}

ImageFile::~ImageFile() {
    // An empty path means mkdtemp failed and nothing was created.
    if (path_.empty()) return;
    std::remove(path_.c_str());
    // The file goes first because rmdir removes only an empty folder.
    rmdir(folder_.c_str());
}

}  // namespace kweave::bench
