// Type numbers, the same on every system.
#include "adapter_info.h"

namespace kweave::platform {
namespace {

// Linux's link types (ARPHRD_* in <net/if_arp.h>), which sysfs reports.
constexpr int kLinuxEther = 1;
constexpr int kLinuxPpp = 512;
constexpr int kLinuxSlip = 256;
constexpr int kLinuxCslip = 257;
constexpr int kLinuxLoopback = 772;
constexpr int kLinuxFddi = 774;
constexpr int kLinuxTokenRing = 800;

}  // namespace

// Only Ethernet, 802.11 and loopback get a kind of their own; PPP, SLIP, token ring, FDDI and
// unknown numbers are all Other.
AdapterKind kindOfIfType(int ifType) {
    switch (ifType) {
        case kIfTypeEthernet: return AdapterKind::Ethernet;
        case kIfTypeIeee80211: return AdapterKind::WiFi;
        case kIfTypeLoopback: return AdapterKind::Loopback;
        default: return AdapterKind::Other;
    }
}

// An Ethernet link type with a wireless directory is 802.11, so a Wi-Fi interface that sysfs lists
// as Ethernet comes out as Wi-Fi. An unknown type, including -1 from an unreadable type file, is
// 802.11 when wireless, else Other.
int ifTypeFromSysfs(int sysfsType, bool wireless) {
    switch (sysfsType) {
        case kLinuxEther: return wireless ? kIfTypeIeee80211 : kIfTypeEthernet;
        case kLinuxLoopback: return kIfTypeLoopback;
        case kLinuxPpp: return kIfTypePpp;
        case kLinuxSlip:
        case kLinuxCslip: return kIfTypeSlip;
        case kLinuxTokenRing: return kIfTypeTokenRing;
        case kLinuxFddi: return kIfTypeFddi;
        default: return wireless ? kIfTypeIeee80211 : kIfTypeOther;
    }
}

}  // namespace kweave::platform
