/*
 * Turns kweave-sim's arguments into SimArguments. parseSimArguments walks argv, sets the four
 * switches itself and hands every other "--name value" or "--name=value" pair to parseOption,
 * which range-checks the value and stores it; the first bad option ends the walk with a one-line
 * reason in error. pollsGiven is carried across the whole walk, so --writing-polls and
 * --writing-seconds give the same result in either order. firmwareBehaviourOf then copies the two
 * flash-write settings into the per-device firmware behaviour.
 */
#include "sim_command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "network_settings.h"

namespace kweave::sim {
namespace {

constexpr unsigned long kMaxDevices = 10000;
constexpr unsigned long kMaxWritingPolls = 100000;
constexpr unsigned long kMaxLatencyMs = 60000;
constexpr double kMaxWritingSeconds = 3600;

// A leading digit is required because strtoul would skip spaces and accept a sign ("-1" would wrap
// to a huge value). A null or empty text fails here, errno catches a value beyond unsigned long,
// and the end check rejects trailing text such as "5x".
bool parseUnsigned(const char* text, unsigned long max, unsigned long& out) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

// "MS" or "MS,JITTER".
bool parseLatency(const char* text, ReplyLatency& out) {
    if (text == nullptr) return false;
    const std::string whole = text;
    // Without a comma, find gives npos and substr(0, npos) is the whole text, so "20" gives ms 20
    // and jitter 0. "20,5" gives 20 and 5; "20," and ",5" fail because an empty part has no
    // leading digit.
    const std::size_t comma = whole.find(',');
    unsigned long ms = 0;
    unsigned long jitter = 0;
    if (!parseUnsigned(whole.substr(0, comma).c_str(), kMaxLatencyMs, ms)) return false;
    if (comma != std::string::npos && !parseUnsigned(whole.substr(comma + 1).c_str(), kMaxLatencyMs, jitter)) {
        return false;
    }
    // Both values are at most kMaxLatencyMs, so they fit in an int.
    out = {static_cast<int>(ms), static_cast<int>(jitter)};
    return true;
}

// Plain decimal seconds such as "3" or "0.5": no sign, exponent, hex or
// "inf", which strtod would take.
bool parseSeconds(const char* text, double max, double& out) {
    if (text == nullptr || *text == '\0') return false;
    // Examples: "0.5" is 1 digit plus 1 fraction digit; ".5" and "5." pass; "." fails at the
    // 0-digit check; "1e3" leaves "e3" and fails at the end check. strtod only ever sees text that
    // already passed these checks.
    const std::size_t digits = std::strspn(text, "0123456789");
    const char* rest = text + digits;
    if (*rest == '.') {
        const std::size_t fraction = std::strspn(rest + 1, "0123456789");
        if (digits + fraction == 0) return false;
        rest += 1 + fraction;
    } else if (digits == 0) {
        return false;
    }
    if (*rest != '\0') return false;
    const double value = std::strtod(text, nullptr);
    if (value > max) return false;
    out = value;
    return true;
}

// value is null when the option is the last argument. Every branch rejects null: the parse helpers
// check for it, and --first-ip checks it explicitly.
bool parseOption(const std::string& name, const char* value, SimArguments& args, bool& pollsGiven, std::string& error) {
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
        pollsGiven = true;
    } else if (name == "--writing-seconds") {
        if (!parseSeconds(value, kMaxWritingSeconds, args.writingSeconds)) {
            error = "--writing-seconds: expected seconds from 0 to 3600, such as 3 or 0.5";
            return false;
        }
        // --writing-seconds alone drops the default 5 polls, so the write ends by time only. An
        // explicit --writing-polls keeps its count in either order.
        if (!pollsGiven) args.writingPolls = 0;
    } else if (name == "--latency") {
        if (!parseLatency(value, args.latency)) {
            error = "--latency: expected MS or MS,JITTER in milliseconds, each from 0 to " +
                    std::to_string(kMaxLatencyMs);
            return false;
        }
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

}  // namespace

const char* const kSimUsage =
    "usage: kweave-sim --tx N --rx M [--seed S] [--first-ip A.B.C.D] [--latency MS[,JITTER]]\n"
    "                  [--writing-polls K] [--writing-seconds S] [--burst] [--list]\n"
    "       kweave-sim --version\n"
    "Simulates N transmitters and M receivers until SIGINT or SIGTERM. Device addresses\n"
    "count up from --first-ip (default 127.0.0.2); this host must have each of them.\n"
    "--latency makes every device answer every command MS milliseconds late, plus a\n"
    "random 0 to JITTER more for each answer (default 0).\n"
    "After a firmware upload a device answers K status polls with \"writing\" (default 5)\n"
    "before it reports success. --writing-seconds makes the write last S seconds\n"
    "(fractions allowed) instead; with both, the write lasts until both are over.\n"
    "--list prints each device with its firmware versions.\n"
    "--burst makes every device answer a broadcast at the same instant instead of\n"
    "spreading the answers like real devices do.\n"
    "KWEAVE_DEVICE_PORTS=TCP,UDP and KWEAVE_BROADCAST move the device ports and the\n"
    "address the broadcast commands arrive on (default 9001,9002 on every address).\n";

bool parseSimArguments(int argc, const char* const* argv, SimArguments& args, std::string& error) {
    bool pollsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            args.list = true;
        } else if (arg == "--burst") {
            args.burst = true;
        } else if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--version") {
            args.version = true;
        } else if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            if (!parseOption(arg.substr(0, eq), argv[i] + eq + 1, args, pollsGiven, error)) return false;
        } else {
            // This branch also takes a stray word such as "foo", which parseOption reports as an
            // unknown option. The ++i skips the consumed value; it only matters on success.
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (!parseOption(arg, value, args, pollsGiven, error)) return false;
            ++i;
        }
    }
    // --help and --version are exempt so either works without device counts.
    if (!args.help && !args.version && args.tx + args.rx == 0) {
        error = "nothing to simulate: give --tx and/or --rx a count above 0";
        return false;
    }
    return true;
}

// succeed, newVersion and imageReceived keep the FirmwareBehaviour defaults.
Simulator::FirmwareBehaviour firmwareBehaviourOf(const SimArguments& args) {
    Simulator::FirmwareBehaviour behaviour;
    behaviour.writingPolls = args.writingPolls;
    behaviour.writingSeconds = args.writingSeconds;
    return behaviour;
}

}  // namespace kweave::sim
