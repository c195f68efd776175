// A simulated fleet on loopback for the fleet benchmarks, with the loopback
// override exported to the environment the way a user would set it for
// `kweave`, so the command line's own session start is what gets measured.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "simulator.h"

namespace kweave::bench {

struct FleetShape {
    int transmitters = 0;
    int receivers = 0;
    int latencyMs = 0;          // every answer this late
    double writingSeconds = 0;  // each flash write after an upload
};

class FleetLan {
public:
    // Empty error() when the simulator started.
    explicit FleetLan(const FleetShape& shape);
    ~FleetLan();
    FleetLan(const FleetLan&) = delete;
    FleetLan& operator=(const FleetLan&) = delete;

    const std::string& error() const { return error_; }
    // The address of device index (transmitters first), as the scan shows it.
    kweave::sim::Ipv4 address(int index) const;

private:
    std::unique_ptr<kweave::sim::Simulator> simulator_;
    std::vector<kweave::sim::SimDevice> devices_;
    std::string error_;
};

// A file of `bytes` bytes in a fresh temporary folder, removed with the object.
class ImageFile {
public:
    explicit ImageFile(size_t bytes);
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace kweave::bench
