// The device link for the length of one command: override applied, reply
// ports open, diagnostics on the caller's err stream only with --verbose.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adapter_links.h"
#include "adapter_request.h"
#include "devicelink.h"
#include "parallel_devices.h"
#include "pc_subnet.h"

namespace kweave::fleet {

class DeviceSession {
public:
    DeviceSession() = default;
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // Applies the override, starts the transport and the reply parsers.
    // Returns 0, or the exit code after printing why: 2 for a malformed
    // override, an adapter that is not up or an announced address no
    // adapter has (nothing is sent then), 1 when the reply ports are taken.
    int open(bool verbose, std::FILE* err);
    // For a command that talks to one device: with --interface, the link
    // announces that adapter's address and sends and receives on it alone.
    int openThrough(const AdapterRequest& adapter, bool verbose, std::FILE* err);
    // For a command that scans first: with --all-adapters or --interface, a
    // link on each chosen adapter (see adapters()).
    int openFleet(const AdapterRequest& adapters, bool verbose, std::FILE* err);

    // The scan of the fleet commands, on every adapter's link when there
    // are several.
    std::vector<DeviceEntry> scan(int seconds);
    // The links per adapter; null when the command uses the one link.
    const AdapterLinks* adapters() const { return adapters_.get(); }
    // The link a scanned device is talked to through (the default one when
    // the command uses one link), for the threads that work on it.
    LinkContext* linkFor(const DeviceEntry& device) const;
    LinkContext* linkForMac(const uint8_t mac[6]) const;
    // The link of devices[i], for ParallelDevices; devices must outlive it.
    ParallelDevices::LinkOf linksOf(const std::vector<DeviceEntry>& devices) const;
    // The PC subnet a scanned device is judged against: its adapter's, or
    // the announced address's when there is one link.
    PcSubnet subnetFor(const DeviceEntry& device) const;

private:
    bool applyOverride(bool verbose, std::FILE* err, NetworkSettings& settings);
    int start(const NetworkSettings& settings, std::FILE* err);
    bool chosen(const AdapterRequest& request, std::FILE* err, std::vector<NetworkAdapter>& out);

    bool transportStarted_ = false;
    bool diagnosticsSet_ = false;
    std::unique_ptr<AdapterLinks> adapters_;
    PcSubnet subnet_;  // of the one link's announced address
};

}  // namespace kweave::fleet
