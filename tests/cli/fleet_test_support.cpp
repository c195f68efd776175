/*
 * Builds the test fleets and files the fleet command tests share. routedFleet starts from the
 * simulator's fleet and gives each receiver its transmitter's group and every device the same
 * firmware strings. ImageFile writes its bytes to a temporary file that its destructor removes.
 * The JSON helpers throw std::runtime_error quoting the text or member name rather than returning
 * empty values.
 */
#include "fleet_test_support.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kweave::clitest {

std::vector<sim::SimDevice> routedFleet(int tx, int rx, uint32_t seed) {
    std::vector<sim::SimDevice> fleet = sim::makeFleet(tx, rx, seed);
    for (int i = 0; i < tx + rx; ++i) {
        sim::SimDevice& d = fleet[static_cast<size_t>(i)];
        // Receiver index i takes the group of transmitter (i - tx) % tx; with tx 3, index 7
        // follows transmitter 1.
        if (i >= tx) d.groupId = fleet[static_cast<size_t>((i - tx) % tx)].groupId;
        d.txFirmwareVersion = "TX 2.0";
        d.encoderFirmwareVersion = "ENC 1.0";
        d.rxFirmwareVersion = "RX 3.0";
    }
    return fleet;
}

ImageFile::ImageFile(size_t size) : bytes_(size) {
    static std::atomic<int> counter{0};
    // The bytes vary with position: byte 1 is 167, byte 2 is 334 truncated to 78.
    for (size_t i = 0; i < size; ++i) bytes_[i] = static_cast<uint8_t>((i * 167) ^ (i >> 7));
    // The process id and the counter keep names apart across test processes and across images in
    // one process.
    path_ = std::filesystem::temp_directory_path() /
            ("kweave-fleet-image-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".pkg");
    std::ofstream file(path_, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
}

ImageFile::~ImageFile() { std::filesystem::remove(path_); }

Json parsedJson(const std::string& text) {
    auto value = parseJson(text);
    if (!value) throw std::runtime_error("not JSON:\n" + text);
    return *value;
}

std::vector<Json> parsedJsonLines(const std::string& text) {
    std::vector<Json> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) values.push_back(parsedJson(line));
    return values;
}

const Json& member(const Json& object, const std::string& name) {
    const auto it = object.find(name);
    if (it == object.end()) throw std::runtime_error("no member \"" + name + "\"");
    return *it;
}

}  // namespace kweave::clitest
