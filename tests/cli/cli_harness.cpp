/*
 * Runs the kweave command line in-process with its output captured, and points it at a simulator
 * on loopback. runKweave builds argv, hands two temporary files to runCli as its output and error
 * streams, and reads them back. SimulatedLan starts the simulator on free ports first and only
 * then creates a LoopbackEnvironment, which saves the four override variables, sets them to
 * loopback and those ports, and puts the saved values back when destroyed. loopbackDevice gives
 * each test device a MAC built from its kind and last octet.
 */
#include "cli_harness.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "cli.h"
#include "environment.h"
#include "free_port.h"
#include "loopback.h"
#include "mac_text.h"
#include "start_on_free_ports.h"
#include "value_text.h"

namespace kweave::clitest {
namespace {

// The variables the constructor saves and the destructor puts back; restore() sets each of them,
// so a variable set there but missing here would not be put back afterwards.
constexpr const char* kOverrideVariables[] = {"KWEAVE_LOCAL_IP", "KWEAVE_PC_PORTS", "KWEAVE_DEVICE_PORTS",
                                              "KWEAVE_BROADCAST"};

std::string readAll(std::FILE* file) {
    // Flush, then rewind: runCli wrote through this same FILE, so reading must start at the first
    // byte after everything is written.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

std::string portPair(uint16_t port) { return std::to_string(port) + "," + std::to_string(port); }

}  // namespace

CliRun runKweave(const std::vector<std::string>& args) {
    std::vector<std::string> storage{"kweave"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into storage's strings, so storage must outlive the call; the trailing nullptr
    // ends argv as it does for main.
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (out == nullptr || err == nullptr) throw std::runtime_error("tmpfile failed");
    CliRun run;
    // argc counts "kweave" and the args but not the trailing nullptr.
    run.exitCode = runCli(static_cast<int>(storage.size()), argv.data(), out, err);
    run.out = readAll(out);
    run.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

LoopbackEnvironment::LoopbackEnvironment(uint16_t pcPort, uint16_t devicePort)
    : pcPort_(pcPort), devicePort_(devicePort) {
    for (const char* name : kOverrideVariables) {
        const char* value = std::getenv(name);
        // A variable that was not set is saved as null, and the destructor passes nullopt for it
        // instead of an empty string.
        saved_.emplace_back(name, value != nullptr ? std::make_unique<std::string>(value) : nullptr);
    }
    // The loopback values are applied only after every original value has been saved.
    restore();
}

LoopbackEnvironment::~LoopbackEnvironment() {
    for (const auto& [name, value] : saved_) {
        platform::setEnvironment(name, value ? std::optional<std::string>(*value) : std::nullopt);
    }
}

void LoopbackEnvironment::set(const char* name, const char* value) { platform::setEnvironment(name, value); }

void LoopbackEnvironment::restore() {
    platform::setEnvironment("KWEAVE_LOCAL_IP", "127.0.0.1");
    // Both ports of a pair are the same, so port 50000 gives "50000,50000".
    platform::setEnvironment("KWEAVE_PC_PORTS", portPair(pcPort_));
    platform::setEnvironment("KWEAVE_DEVICE_PORTS", portPair(devicePort_));
    platform::setEnvironment("KWEAVE_BROADCAST", "127.0.0.1");
}

SimulatedLan::SimulatedLan(std::vector<sim::SimDevice> devices) {
    uint16_t devicePort = 0;
    std::string error;
    sim_ = sim::startOnFreePorts(
        devices,
        [&](sim::SimOptions& options) {
            pcPort_ = freePortPair();
            // The device ports are chosen apart from pcPort_, so kweave and the simulator do not
            // ask for the same port.
            devicePort = sim::freePortPairOtherThan(pcPort_);
            options.udpListenAddress = {127, 0, 0, 1};
            options.deviceTcpPort = devicePort;
            options.deviceUdpPort = devicePort;
        },
        error);
    if (!sim_) throw std::runtime_error("simulator did not start: " + error);
    // The environment is created only after the simulator started, with the ports the successful
    // start used.
    environment_ = std::make_unique<LoopbackEnvironment>(pcPort_, devicePort);
}

sim::SimDevice loopbackDevice(uint8_t kind, std::string name, uint8_t lastOctet) {
    sim::SimDevice device = test::testDevice(kind, name, lastOctet, lastOctet);
    // For kind 1 and last octet 2 the MAC is 02:0A:BC:00:01:02, which keeps the MACs in a fleet
    // distinct as long as kind and last octet differ.
    device.mac = {0x02, 0x0A, 0xBC, 0x00, kind, lastOctet};
    return device;
}

std::string macText(const sim::SimDevice& device) { return core::macText(device.mac.data()); }

}  // namespace kweave::clitest
