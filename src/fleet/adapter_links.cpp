/*
 * Runs one device link per network adapter and merges what they find. open creates a LinkContext
 * per adapter, binds it to the adapter's address and announces that address. It starts each link
 * inside a LinkContextScope, so the transport calls act on that context. scan runs scanFleet on
 * each link in its own thread, then records in adapterByMac_ the first adapter that found each
 * MAC; linkFor, adapterFor and adapterOf answer from that map, so they only know devices from the
 * latest scan.
 */
#include "adapter_links.h"

#include <thread>

#include "fleet_scan.h"
#include "mac_text.h"
#include "transport_config.h"

namespace kweave::fleet {
namespace {

constexpr int kReassemblyTimeoutMs = 2000;

// Devices are matched across adapters by their MAC text, so one device answering on two adapters
// has one key.
std::string macKey(const DeviceEntry& device) { return core::macText(device.mac); }

// Appends the devices of one kind not yet seen on another adapter.
void takeNew(const std::vector<DeviceEntry>& found, int kind, size_t adapter, DeviceArray& into,
             std::map<std::string, size_t>& adapterByMac) {
    for (const DeviceEntry& device : found) {
        // emplace fails for a MAC already recorded, so the device stays with the lowest-indexed
        // adapter that found it and is appended only once.
        if (device.kind != kind || !adapterByMac.emplace(macKey(device), adapter).second) continue;
        DeviceArrayAppend(&into, &device);
    }
}

void appendSorted(DeviceArray& array, std::vector<DeviceEntry>& out) {
    // The array is freed after its entries are copied, so it must not be used afterwards.
    DeviceArraySort(&array);
    out.insert(out.end(), array.items, array.items + array.entryCount);
    IptvFreeDeviceArray(&array);
}

}  // namespace

AdapterLinks::~AdapterLinks() {
    // Every link in links_ is stopped, including those that open started before a later adapter
    // failed.
    for (Link& link : links_) stopLink(*link.context);
}

int AdapterLinks::open(const std::vector<NetworkAdapter>& adapters, const NetworkSettings& settings, std::FILE* err) {
    for (const NetworkAdapter& adapter : adapters) {
        // The link is added before it is started, so a failed start is still stopped by the
        // destructor. The unique_ptr keeps each context at a fixed address while links_ grows.
        Link& link = links_.emplace_back(Link{adapter, std::make_unique<LinkContext>()});
        NetworkSettings own = settings;
        own.localIp = adapter.address;
        own.bindAddress = adapter.address;
        // The scope makes this context current for setTransportSettings, IptvNetInit and
        // IptvInitReplyParsers, which all act on the current link.
        const LinkContextScope use(link.context.get());
        setTransportSettings(own);
        if (IptvNetInit() != 0) {
            std::fprintf(err, "kweave: cannot listen on TCP port %u / UDP port %u of %s (%s)\n",
                         static_cast<unsigned>(own.pcTcpPort), static_cast<unsigned>(own.pcUdpPort),
                         adapter.name.c_str(), formatIpv4(adapter.address.data()).c_str());
            // Stops at the first adapter that fails; adapters after it are not opened, while those
            // before it stay open.
            return 1;
        }
        IptvInitReplyParsers(kReassemblyTimeoutMs);
    }
    return 0;
}

std::vector<DeviceEntry> AdapterLinks::scan(int seconds) {
    // Each thread writes only its own slot, so no lock is needed, and all threads are joined
    // before the results are read.
    std::vector<std::vector<DeviceEntry>> found(links_.size());
    {
        std::vector<std::thread> scans;
        for (size_t i = 0; i < links_.size(); ++i) {
            scans.push_back(
                startThreadInLink(links_[i].context.get(), [i, seconds, &found] { found[i] = scanFleet(seconds); }));
        }
        for (std::thread& scan : scans) scan.join();
    }
    // Cleared so that a device missing from this scan no longer resolves to a link.
    adapterByMac_.clear();
    DeviceArray tx;
    DeviceArray rx;
    for (size_t i = 0; i < found.size(); ++i) {
        takeNew(found[i], DeviceKindTx, i, tx, adapterByMac_);
        takeNew(found[i], DeviceKindRx, i, rx, adapterByMac_);
    }
    std::vector<DeviceEntry> devices;
    appendSorted(tx, devices);
    appendSorted(rx, devices);
    return devices;
}

const AdapterLinks::Link* AdapterLinks::linkOf(const DeviceEntry& device) const {
    const auto it = adapterByMac_.find(macKey(device));
    return it == adapterByMac_.end() ? nullptr : &links_[it->second];
}

LinkContext* AdapterLinks::linkFor(const DeviceEntry& device) const {
    const Link* link = linkOf(device);
    return link != nullptr ? link->context.get() : nullptr;
}

const NetworkAdapter* AdapterLinks::adapterFor(const DeviceEntry& device) const {
    const Link* link = linkOf(device);
    return link != nullptr ? &link->adapter : nullptr;
}

std::string AdapterLinks::adapterOf(const DeviceEntry& device) const {
    const Link* link = linkOf(device);
    return link != nullptr ? link->adapter.name : std::string();
}

}  // namespace kweave::fleet
