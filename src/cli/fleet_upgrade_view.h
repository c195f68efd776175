// How kweave upgrade --all-tx|--all-rx shows the devices under way on
// standard error. Several devices are upgraded at once, each on a worker of
// its own; the workers only publish where they are, and one thread draws:
// - on a terminal, a line for each device under way, redrawn in place
//   below the lines of the devices that have started and ended;
// - in a log, the lines of a single upgrade, each whole; with more than one
//   device under way at once every line starts with the device's counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "devicelink.h"
#include "fleet_upgrade.h"
#include "progress_bar.h"

namespace kweave::cli {

using fleet::DeviceUpgrade;
using fleet::UpgradeLive;

enum class UpgradeViewKind { Board, Log };

class FleetUpgradeView {
public:
    FleetUpgradeView(std::FILE* stream, UpgradeViewKind kind, const std::vector<DeviceEntry>& targets,
                     int64_t imageSize, bool counterOnEveryLine);
    // Shows what changed since the last call; one thread calls it.
    void refresh(const std::vector<UpgradeLive>& live, const std::vector<DeviceUpgrade>& upgrades);
    // Board: takes the lines of the devices under way off the screen.
    void finish();

private:
    struct Shown {
        bool started = false;
        bool ended = false;
        std::optional<ProgressBar> bar;  // the log's lines of the upload
    };

    std::string counter(size_t index) const;
    std::string liveLine(size_t index, UpgradeLive::Phase phase, const UpgradeLive& live) const;
    void logUpload(size_t index, UpgradeLive::Phase phase, const UpgradeLive& live, const DeviceUpgrade& upgrade);
    void redrawBoard(const std::vector<std::string>& lines);
    void write(const std::string& text);

    std::FILE* stream_;
    UpgradeViewKind kind_;
    const std::vector<DeviceEntry>& targets_;
    int64_t imageSize_;
    bool counterOnEveryLine_;
    std::vector<Shown> shown_;
    std::vector<std::string> ended_;       // board: lines to print above the devices under way
    std::vector<std::string> boardLines_;  // board: the lines under way on screen
};

}  // namespace kweave::cli
