/*
 * Holds the device link for one command. Each open method first loads the environment override and
 * sets diagnostics. open and openThrough then start the one transport, check the sending source
 * and record the PC subnet. openFleet instead opens a link per chosen adapter, and scan, linkFor
 * and subnetFor route through those links. The destructor undoes only what its flags record.
 */
#include "device_session.h"

#include <algorithm>
#include <string>

#include "devicelink.h"
#include "diagnostics.h"
#include "fleet_scan.h"
#include "transport_config.h"

namespace kweave::fleet {
namespace {

constexpr int kReassemblyTimeoutMs = 2000;

}  // namespace

bool DeviceSession::applyOverride(bool verbose, std::FILE* err, NetworkSettings& settings) {
    std::string error;
    if (!loadNetworkOverrideFromEnvironment(settings, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        return false;
    }
    // The sink may point at the caller's err stream; the destructor turns it
    // off again, since the caller may close that stream afterwards.
    if (verbose) setDiagnosticStream(err);
    else setDiagnosticsOff();
    diagnosticsSet_ = true;
    return true;
}

int DeviceSession::start(const NetworkSettings& settings, std::FILE* err) {
    setTransportSettings(settings);
    // Set before IptvNetInit, so the destructor deinitialises even when init fails and start
    // returns 1.
    transportStarted_ = true;
    if (IptvNetInit() != 0) {
        std::fprintf(err, "kweave: cannot listen on TCP port %u / UDP port %u (is another copy running?)\n",
                     static_cast<unsigned>(settings.pcTcpPort), static_cast<unsigned>(settings.pcUdpPort));
        return 1;
    }
    // A scan from an address no adapter has would send nothing and find
    // nothing: say why instead.
    const std::string problem = sendingSourceProblem();
    if (!problem.empty()) {
        std::fprintf(err, "kweave: %s\n", problem.c_str());
        return 2;
    }
    // Reply parsers and subnet_ are set up only after the transport is up and the source check
    // passed; early returns leave them unset.
    IptvInitReplyParsers(kReassemblyTimeoutMs);
    subnet_ = currentPcSubnet();
    return 0;
}

bool DeviceSession::chosen(const AdapterRequest& request, std::FILE* err, std::vector<NetworkAdapter>& out) {
    std::string error;
    if (chooseAdapters(request, upIpv4Adapters(), out, error)) return true;
    std::fprintf(err, "kweave: %s\n", error.c_str());
    return false;
}

int DeviceSession::open(bool verbose, std::FILE* err) {
    NetworkSettings settings;
    if (!applyOverride(verbose, err, settings)) return 2;
    return start(settings, err);
}

int DeviceSession::openThrough(const AdapterRequest& adapter, bool verbose, std::FILE* err) {
    NetworkSettings settings;
    if (!applyOverride(verbose, err, settings)) return 2;
    if (adapter.given()) {
        std::vector<NetworkAdapter> chosenAdapters;
        if (!chosen(adapter, err, chosenAdapters)) return 2;
        // Only the first chosen adapter is used, as both the announced address and the bind
        // address.
        settings.localIp = chosenAdapters.front().address;
        settings.bindAddress = chosenAdapters.front().address;
    }
    return start(settings, err);
}

int DeviceSession::openFleet(const AdapterRequest& adapters, bool verbose, std::FILE* err) {
    // Without an adapter request this is plain open, and adapters_ stays null, so every lookup
    // falls back to the default link.
    if (!adapters.given()) return open(verbose, err);
    NetworkSettings settings;
    if (!applyOverride(verbose, err, settings)) return 2;
    std::vector<NetworkAdapter> chosenAdapters;
    if (!chosen(adapters, err, chosenAdapters)) return 2;
    adapters_ = std::make_unique<AdapterLinks>();
    // start is not called on this path, so transportStarted_ stays false and the destructor calls
    // no IptvNetDeinit itself.
    return adapters_->open(chosenAdapters, settings, err);
}

std::vector<DeviceEntry> DeviceSession::scan(int seconds) {
    return adapters_ != nullptr ? adapters_->scan(seconds) : scanFleet(seconds);
}

LinkContext* DeviceSession::linkFor(const DeviceEntry& device) const {
    return adapters_ != nullptr ? adapters_->linkFor(device) : &defaultLinkContext();
}

ParallelDevices::LinkOf DeviceSession::linksOf(const std::vector<DeviceEntry>& devices) const {
    return [this, &devices](size_t i) { return linkFor(devices[i]); };
}

LinkContext* DeviceSession::linkForMac(const uint8_t mac[6]) const {
    DeviceEntry device{};
    // A zeroed entry carrying only the MAC stands in for the device when asking linkFor.
    std::copy_n(mac, 6, device.mac);
    return linkFor(device);
}

PcSubnet DeviceSession::subnetFor(const DeviceEntry& device) const {
    const NetworkAdapter* adapter = adapters_ != nullptr ? adapters_->adapterFor(device) : nullptr;
    if (adapter == nullptr) return subnet_;
    // A device an adapter link claims is judged against that adapter's address and netmask;
    // otherwise against the subnet recorded by start.
    return {adapter->address, adapter->netmask, true};
}

DeviceSession::~DeviceSession() {
    // The adapter links are released first, before the transport is deinitialised and diagnostics
    // are turned off.
    adapters_.reset();
    if (transportStarted_) IptvNetDeinit();
    if (diagnosticsSet_) setDiagnosticsOff();
}

}  // namespace kweave::fleet
