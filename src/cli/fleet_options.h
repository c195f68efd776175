// What the fleet commands (inventory, check, versions, watch, upgrade of
// every Tx or Rx) are asked for. Each scans first.
#pragma once

#include <string>

#include "adapter_args.h"

namespace kweave::cli {

// How many devices a fleet command works on at once (--parallel N).
inline constexpr int kDefaultParallel = 8;
inline constexpr int kMaxParallel = 64;

struct FleetOptions {
    int seconds = 3;  // scan time
    bool json = false;
    bool verbose = false;
    int parallel = kDefaultParallel;
    AdapterRequest adapters;  // --all-adapters, --interface NAME…
};

// kweave inventory [--json | --csv]
struct InventoryOptions {
    FleetOptions fleet;
    bool csv = false;
};

// kweave watch [--count N]
struct WatchOptions {
    FleetOptions fleet;
    int count = 0;  // refreshes before it stops by itself; 0 = until Ctrl-C
};

// kweave upgrade --all-tx|--all-rx <file> [--type tx|encoder] [--dry-run]
struct FleetUpgradeOptions {
    FleetOptions fleet;
    bool transmitters = false;  // --all-tx; else --all-rx
    int firmwareType = 0;       // a FirmwareType
    std::string file;
    bool dryRun = false;
};

}  // namespace kweave::cli
