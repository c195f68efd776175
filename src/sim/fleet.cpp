// Deterministic demo and test fleets: the same seed always gives the same
// devices, so a failing test or a screenshot can be reproduced.
#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <set>

#include "simulator.h"

namespace kweave::sim {
namespace {

// splitmix64: tiny, good enough spread, and identical on every platform.
struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(next() % bound); }
    uint8_t byte() { return static_cast<uint8_t>(next()); }
};

constexpr const char* kPlaces[] = {"Lobby",  "Hall",    "Studio", "Office",    "Lab",     "Stage",
                                   "Foyer",  "Library", "Gym",    "Canteen",   "Atrium",  "Gallery",
                                   "Lounge", "Control", "Chapel", "Boardroom", "Reading", "Kiosk"};
constexpr uint32_t kPlaceCount = sizeof kPlaces / sizeof kPlaces[0];
constexpr uint16_t kGroupCount = 99;  // group IDs 1..99

Ipv4 offsetAddress(Ipv4 first, uint32_t offset) {
    uint32_t value = (uint32_t{first[0]} << 24 | uint32_t{first[1]} << 16 | uint32_t{first[2]} << 8 | first[3]) +
                     offset;
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// Locally administered unicast (first byte 0x02), never repeated in a fleet.
Mac uniqueMac(SplitMix& rng, std::set<Mac>& used) {
    for (;;) {
        Mac mac{0x02, rng.byte(), rng.byte(), rng.byte(), rng.byte(), rng.byte()};
        if (used.insert(mac).second) return mac;
    }
}

std::vector<uint16_t> shuffledGroups(SplitMix& rng) {
    std::vector<uint16_t> groups(kGroupCount);
    std::iota(groups.begin(), groups.end(), uint16_t{1});
    for (std::size_t i = groups.size() - 1; i > 0; --i)
        std::swap(groups[i], groups[rng.below(static_cast<uint32_t>(i + 1))]);
    return groups;
}

SimDevice makeDevice(SplitMix& rng, bool tx, int number, Ipv4 ip, std::set<Mac>& macs) {
    SimDevice d;
    d.kind = tx ? 1 : 0;
    char name[40];
    std::snprintf(name, sizeof name, "%s-%02d %s", tx ? "Tx" : "Rx", number, kPlaces[rng.below(kPlaceCount)]);
    d.name = name;
    d.ip = ip;
    d.netmask = ip[0] == 127 ? Ipv4{255, 0, 0, 0} : Ipv4{255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) d.gateway[i] = static_cast<uint8_t>(ip[i] & d.netmask[i]);
    d.gateway[3] |= 1;
    d.mac = uniqueMac(rng, macs);
    d.deviceId = static_cast<uint16_t>(number);
    d.opaqueWord = static_cast<uint16_t>(rng.next());
    d.opaqueBytes = {rng.byte(), rng.byte(), rng.byte()};
    return d;
}

constexpr uint32_t kBaudRates[] = {9600, 19200, 38400, 57600, 115200};
constexpr uint16_t kFullHdKbps[] = {12000, 16000, 20000};
constexpr uint16_t kHdKbps[] = {6000, 8000, 10000};
constexpr uint16_t kSdKbps[] = {1500, 2000, 3000};

template <typename T, std::size_t N>
T pick(SplitMix& rng, const T (&values)[N]) {
    return values[rng.below(N)];
}

template <std::size_t N>
void fill(SplitMix& rng, std::array<uint8_t, N>& block) {
    for (uint8_t& b : block) b = rng.byte();
}

std::string version(SplitMix& rng, const char* prefix, uint32_t major) {
    char text[32];
    std::snprintf(text, sizeof text, "%s %u.%u.%02u", prefix, major, rng.below(4), rng.below(30));
    return text;
}

// Settings and versions as a batch of devices leaves the factory, with a
// few of them changed by an installer.
void addSettings(SplitMix& rng, SimDevice& d) {
    d.baudRate = pick(rng, kBaudRates);
    d.multicast = rng.below(4) == 0;
    d.byteParam = rng.byte();
    fill(rng, d.block12);
    fill(rng, d.storedBlock16);
    d.bitrateKbps = {pick(rng, kFullHdKbps), pick(rng, kHdKbps), pick(rng, kSdKbps)};
    d.downscaleFullHd = static_cast<uint8_t>(rng.below(5) == 0 ? 1 + rng.below(2) : 0);
    d.downscaleHd = static_cast<uint8_t>(rng.below(5) == 0 ? 2 : 1);
    d.outputPath = static_cast<uint8_t>(rng.below(6) == 0 ? 1 + rng.below(3) : 0);
    d.blockListValue = static_cast<uint32_t>(rng.next());
    d.blockList.resize(1 + rng.below(3));
    for (auto& block : d.blockList) fill(rng, block);
    d.osdMode = static_cast<uint8_t>(rng.below(3));
    d.auxByte = rng.byte();
    d.txFirmwareVersion = version(rng, "TX", 2);
    d.encoderFirmwareVersion = version(rng, "ENC", 1);
    d.rxFirmwareVersion = version(rng, "RX", 2);
}

}  // namespace

// Transmitters get distinct group IDs while there are at most 99 of them
// (beyond that the IDs repeat); each receiver watches one transmitter's group.
std::vector<SimDevice> makeFleet(int tx, int rx, uint32_t seed, Ipv4 firstIp) {
    tx = std::max(tx, 0);
    rx = std::max(rx, 0);
    SplitMix rng{seed};
    // A stream of its own, so the fields above stay what they were for a seed.
    SplitMix settingsRng{~uint64_t{seed}};
    const std::vector<uint16_t> groups = shuffledGroups(rng);
    std::set<Mac> macs;
    std::vector<SimDevice> fleet;
    for (int i = 0; i < tx + rx; ++i) {
        const bool isTx = i < tx;
        const int number = isTx ? i + 1 : i - tx + 1;
        SimDevice d = makeDevice(rng, isTx, number, offsetAddress(firstIp, static_cast<uint32_t>(i)), macs);
        if (isTx) {
            d.groupId = groups[static_cast<std::size_t>(i) % kGroupCount];
        } else {
            d.groupId = tx > 0 ? fleet[rng.below(static_cast<uint32_t>(tx))].groupId : groups[rng.below(kGroupCount)];
        }
        addSettings(settingsRng, d);
        fleet.push_back(d);
    }
    return fleet;
}

}  // namespace kweave::sim
