// What each device command is asked for, parsed before anything touches the
// network.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "adapter_args.h"
#include "by_mac_send.h"
#include "fleet_options.h"
#include "settings_table.h"
#include "value_text.h"
#include "value_words.h"

namespace kweave::cli {

using fleet::Ipv4Bytes;
using fleet::MacBytes;

struct ScanOptions {
    int seconds = 3;
    bool json = false;
    bool verbose = false;
    AdapterRequest adapters;
};

// kweave get|set <ip> <setting> [value…]
struct GetSetOptions {
    Ipv4Bytes address{};
    const core::Setting* setting = nullptr;
    Kind kind = Kind::Rx;      // resolved: the family whose operations run
    core::SettingValue value;  // set only
    bool json = false;
    bool verbose = false;
    AdapterRequest adapter;  // --interface NAME
};

// kweave set-by-mac <mac> name|group|id <value>
struct ByMacOptions {
    MacBytes mac{};
    core::MacField field = core::MacField::Name;
    std::string name;
    int number = 0;
    Kind kind = Kind::Rx;
    bool json = false;
    bool verbose = false;
    AdapterRequest adapter;
};

// kweave ip <mac> (--address A --netmask M --gateway G | --dhcp on|off) [--reboot]
struct IpOptions {
    MacBytes mac{};
    std::optional<std::array<uint8_t, 12>> config;
    std::optional<bool> dhcp;
    bool reboot = false;
    bool verbose = false;
    AdapterRequest adapter;
};

// kweave reboot <ip> | reboot --mac <mac> | factory-reset <ip>
struct RebootOptions {
    std::optional<Ipv4Bytes> address;
    std::optional<MacBytes> mac;
    Kind kind = Kind::Rx;
    bool verbose = false;
    AdapterRequest adapter;
};

// kweave upgrade <ip> <file> --type tx|encoder|rx
struct UpgradeOptions {
    Ipv4Bytes address{};
    std::string file;
    int firmwareType = 0;  // a FirmwareType
    bool verbose = false;
    AdapterRequest adapter;
};

constexpr int kMinScanSeconds = 1;
constexpr int kMaxScanSeconds = 3600;

}  // namespace kweave::cli
