// Fleets for the tests of the fleet commands: every receiver follows a
// transmitter, every device runs the same firmware, so each test plants
// exactly the trouble it looks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "json_reading.h"
#include "simulator.h"

namespace kweave::clitest {

// tx transmitters then rx receivers on 127.0.0.2 upwards; receiver i
// follows transmitter i % tx. Firmware "TX 2.0", "ENC 1.0", "RX 3.0".
std::vector<sim::SimDevice> routedFleet(int tx, int rx, uint32_t seed);

// A firmware image in a file of its own, removed with the object.
class ImageFile {
public:
    explicit ImageFile(size_t size);
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string path() const { return path_.string(); }

private:
    std::vector<uint8_t> bytes_;
    std::filesystem::path path_;
};

// Parses or fails the test with the text in the message.
Json parsedJson(const std::string& text);
// Every line of text parsed as one JSON document.
std::vector<Json> parsedJsonLines(const std::string& text);

// The member, or a failure naming it.
const Json& member(const Json& object, const std::string& name);

}  // namespace kweave::clitest
