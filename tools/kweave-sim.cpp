// kweave-sim: a simulated LAN of Tx and Rx devices for the demo and for
// scripted tests. Ports and the broadcast address come from the same
// environment override as the PC tool, so both meet on loopback.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "image_checksum.h"
#include "kweave_version.h"
#include "network_settings.h"
#include "sim_command_line.h"
#include "simulator.h"
#include "stop_request.h"

namespace {

constexpr int kExitUsage = 2;

std::string macHex(const kweave::sim::Mac& mac) {
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::string versions(const kweave::sim::SimDevice& d) {
    if (d.kind == 1) return "firmware " + d.txFirmwareVersion + ", encoder " + d.encoderFirmwareVersion;
    return "firmware " + d.rxFirmwareVersion;
}

void listDevices(const kweave::sim::Simulator& simulator) {
    for (int i = 0; i < simulator.deviceCount(); ++i) {
        const kweave::sim::SimDevice d = simulator.device(i);
        std::printf("%s %u %s group %u %s %s %s\n", d.kind == 1 ? "Tx" : "Rx", unsigned{d.deviceId}, d.name.c_str(),
                    unsigned{d.groupId}, kweave::formatIpv4(d.ip.data()).c_str(), macHex(d.mac).c_str(),
                    versions(d).c_str());
    }
}

const char* firmwareName(uint8_t type) {
    if (type == 1) return "tx";
    if (type == 2) return "encoder";
    return "rx";
}

// One line per image a device has assembled whole: what a script compares
// with the file it sent, to see that every byte came through as it was.
void reportImage(const kweave::sim::SimDevice& d, uint8_t type, const std::vector<uint8_t>& image) {
    std::printf("kweave-sim: %s %s received %s firmware: %zu bytes, CRC-32 %08X\n",
                kweave::formatIpv4(d.ip.data()).c_str(), macHex(d.mac).c_str(), firmwareName(type), image.size(),
                static_cast<unsigned>(kweave::sim::crc32(image)));
    std::fflush(stdout);
}

// Nothing reads the request record in this program; drop it now and then so
// a demo left running for days does not grow without bound.
void waitForStopRequest(kweave::platform::StopWait& stopRequests, kweave::sim::Simulator& simulator) {
    while (!stopRequests.waitFor(std::chrono::seconds(10))) simulator.clearRequests();
}

}  // namespace

int main(int argc, char** argv) {
    kweave::sim::SimArguments args;
    std::string error;
    if (!kweave::sim::parseSimArguments(argc, argv, args, error)) {
        std::fprintf(stderr, "kweave-sim: %s\n%s", error.c_str(), kweave::sim::kSimUsage);
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(kweave::sim::kSimUsage, stdout);
        return 0;
    }
    if (args.version) {
        std::printf("kweave-sim %s\n", kweave::kVersion);
        return 0;
    }
    kweave::NetworkSettings settings;
    if (!kweave::loadNetworkOverrideFromEnvironment(settings, error)) {
        std::fprintf(stderr, "kweave-sim: %s\n", error.c_str());
        return kExitUsage;
    }

    // Taken before the device thread exists so only the wait below ever
    // sees a stop request.
    kweave::platform::StopWait stopRequests;
    // Hundreds of devices need a listener each; take what the limit allows.
    kweave::platform::raiseOpenFileLimit();

    kweave::sim::SimOptions options;
    options.udpListenAddress = settings.broadcast;
    options.deviceTcpPort = settings.deviceTcpPort;
    options.deviceUdpPort = settings.deviceUdpPort;
    if (args.burst) options.repliesPerMillisecond = 0;
    options.latency = args.latency;
    kweave::sim::Simulator simulator(options, kweave::sim::makeFleet(args.tx, args.rx, args.seed, args.firstIp));
    kweave::sim::Simulator::FirmwareBehaviour firmware = kweave::sim::firmwareBehaviourOf(args);
    firmware.imageReceived = reportImage;
    for (int i = 0; i < simulator.deviceCount(); ++i) simulator.setFirmwareBehaviour(i, firmware);
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "kweave-sim: %s\n", error.c_str());
        return 1;
    }
    if (args.list) listDevices(simulator);
    std::printf("kweave-sim: ready\n");
    std::fflush(stdout);

    waitForStopRequest(stopRequests, simulator);
    simulator.stop();
    return 0;
}
