#include "adapter_choice.h"

#include <cstdlib>
#include <string>

#include "diagnostics.h"

namespace kweave::app {
namespace {

void printAdapterType(int type) {
    diagPrintf("网卡类型：%d \n", type);
    switch (type) {
        case AdapterOther: diagPrintf("网卡类型：OTHER \n"); break;
        case AdapterEthernet: diagPrintf("网卡类型：ETHERNET \n"); break;
        case AdapterTokenRing: diagPrintf("网卡类型：TOKENRING \n"); break;
        case AdapterFddi: diagPrintf("网卡类型：FDDI \n"); break;
        case AdapterPpp:
            diagPrintf("PP\n");
            diagPrintf("网卡类型：PPP \n");
            break;
        case AdapterLoopback: diagPrintf("网卡类型：LOOPBACK \n"); break;
        case AdapterSlip: diagPrintf("网卡类型：SLIP \n"); break;
        case AdapterIeee80211: diagPrintf("IF_TYPE_IEEE80211 \n"); break;
        default: break;
    }
}

// Each address overwrites the bytes from the first one on, so the last
// address of the adapter is the one that stays.
void takeAddresses(const Adapter& adapter, AdapterChoice& choice) {
    for (const std::string& address : adapter.addresses) {
        diagPrintf("IP 地址：%s \n", address.c_str());
        parseDottedOctets(address, choice.localIp);
    }
}

}  // namespace

void parseDottedOctets(std::string_view text, std::array<uint8_t, 4>& ip) {
    size_t index = 0;
    size_t start = 0;
    while (index < ip.size() && start <= text.size()) {
        const size_t dot = std::min(text.find('.', start), text.size());
        const std::string part(text.substr(start, dot - start));
        ip[index++] = static_cast<uint8_t>(std::atoi(part.c_str()));
        start = dot + 1;
    }
}

AdapterChoice chooseAdapter(const std::optional<AdapterList>& adapters) {
    AdapterChoice choice;
    if (!adapters) {
        diagPrintf("---delete pIpAdapterInfo!----\n");
        return choice;
    }
    // One adapter record is what the first query makes room for; a machine
    // with more adapters sees the query asked again with a larger buffer.
    if (adapters->size() > 1) diagPrintf("--- pIpAdapterInfo! ERROR_BUFFER_OVERFLOW----\n");
    for (size_t i = 0; i < adapters->size(); ++i) {
        const Adapter& adapter = (*adapters)[i];
        printAdapterType(adapter.type);
        if (adapter.type != AdapterEthernet) continue;
        choice.chosen = true;
        takeAddresses(adapter, choice);
        if (i + 1 < adapters->size()) diagPrintf("---delete pIpAdapterInfo!----\n");
        break;
    }
    return choice;
}

}  // namespace kweave::app
