// kweave-sim: a simulated LAN of Tx and Rx devices for the demo and for
// scripted tests. Ports and the broadcast address come from the same
// environment override as the PC tool, so both meet on loopback.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kweave_version.h"
#include "network_settings.h"
#include "simulator.h"

namespace {

constexpr int kExitUsage = 2;
constexpr long kMaxDevices = 10000;
constexpr unsigned long kMaxWritingPolls = 100000;

struct Arguments {
    int tx = 0;
    int rx = 0;
    uint32_t seed = 1;
    kweave::Ipv4 firstIp{127, 0, 0, 2};
    int writingPolls = 5;
    bool list = false;
    bool burst = false;
    bool help = false;
    bool version = false;
};

const char* const kUsage =
    "usage: kweave-sim --tx N --rx M [--seed S] [--first-ip A.B.C.D] [--writing-polls K] [--burst] [--list]\n"
    "       kweave-sim --version\n"
    "Simulates N transmitters and M receivers until SIGINT or SIGTERM. Device addresses\n"
    "count up from --first-ip (default 127.0.0.2); this host must have each of them.\n"
    "After a firmware upload a device answers K status polls with \"writing\" (default 5)\n"
    "before it reports success. --list prints each device with its firmware versions.\n"
    "--burst makes every device answer a broadcast at the same instant instead of\n"
    "spreading the answers like real devices do.\n"
    "KWEAVE_DEVICE_PORTS=TCP,UDP and KWEAVE_BROADCAST move the device ports and the\n"
    "address the broadcast commands arrive on (default 9001,9002 on every address).\n";

bool parseUnsigned(const char* text, unsigned long max, unsigned long& out) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

// Accepts "--name value" and "--name=value".
bool parseOption(const std::string& name, const char* value, Arguments& args, std::string& error) {
    unsigned long number = 0;
    if (name == "--tx" || name == "--rx") {
        if (!parseUnsigned(value, kMaxDevices, number)) {
            error = name + ": expected a device count from 0 to " + std::to_string(kMaxDevices);
            return false;
        }
        (name == "--tx" ? args.tx : args.rx) = static_cast<int>(number);
    } else if (name == "--seed") {
        if (!parseUnsigned(value, 0xFFFFFFFFUL, number)) {
            error = "--seed: expected a number from 0 to 4294967295";
            return false;
        }
        args.seed = static_cast<uint32_t>(number);
    } else if (name == "--writing-polls") {
        if (!parseUnsigned(value, kMaxWritingPolls, number)) {
            error = "--writing-polls: expected a number from 0 to " + std::to_string(kMaxWritingPolls);
            return false;
        }
        args.writingPolls = static_cast<int>(number);
    } else if (name == "--first-ip") {
        if (value == nullptr || !kweave::parseIpv4(value, args.firstIp)) {
            error = "--first-ip: expected an IPv4 address such as 127.0.0.2";
            return false;
        }
    } else {
        error = "unknown option " + name;
        return false;
    }
    return true;
}

bool parseArguments(int argc, char** argv, Arguments& args, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--list") {
            args.list = true;
        } else if (arg == "--burst") {
            args.burst = true;
        } else if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--version") {
            args.version = true;
        } else if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            if (!parseOption(arg.substr(0, eq), argv[i] + eq + 1, args, error)) return false;
        } else {
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (!parseOption(arg, value, args, error)) return false;
            ++i;
        }
    }
    if (!args.help && !args.version && args.tx + args.rx == 0) {
        error = "nothing to simulate: give --tx and/or --rx a count above 0";
        return false;
    }
    return true;
}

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

// Hundreds of devices need a listener each; take what the hard limit allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Nothing reads the request record in this program; drop it now and then so
// a demo left running for days does not grow without bound.
void waitForStopSignal(const sigset_t& signals, kweave::sim::Simulator& simulator) {
    const timespec interval{10, 0};
    for (;;) {
        const int signal = ::sigtimedwait(&signals, nullptr, &interval);
        if (signal == SIGINT || signal == SIGTERM) return;
        simulator.clearRequests();
    }
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!parseArguments(argc, argv, args, error)) {
        std::fprintf(stderr, "kweave-sim: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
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

    // Block the stop signals before the device thread exists so only
    // sigtimedwait below ever sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    raiseDescriptorLimit();

    kweave::sim::SimOptions options;
    options.udpListenAddress = settings.broadcast;
    options.deviceTcpPort = settings.deviceTcpPort;
    options.deviceUdpPort = settings.deviceUdpPort;
    if (args.burst) options.repliesPerMillisecond = 0;
    kweave::sim::Simulator simulator(options, kweave::sim::makeFleet(args.tx, args.rx, args.seed, args.firstIp));
    kweave::sim::Simulator::FirmwareBehaviour firmware;
    firmware.writingPolls = args.writingPolls;
    for (int i = 0; i < simulator.deviceCount(); ++i) simulator.setFirmwareBehaviour(i, firmware);
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "kweave-sim: %s\n", error.c_str());
        return 1;
    }
    if (args.list) listDevices(simulator);
    std::printf("kweave-sim: ready\n");
    std::fflush(stdout);

    waitForStopSignal(signals, simulator);
    simulator.stop();
    return 0;
}
