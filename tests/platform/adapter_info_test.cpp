#include "adapter_info.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kweave::platform {
namespace {

// The system's own list, which the command line's adapters, the PC's subnet
// and the window's adapter choice are all read from.
TEST(SystemAdapters, HoldLoopbackUpWithItsAddressAndNetmask) {
    const auto adapters = systemAdapters();
    ASSERT_TRUE(adapters);
    const auto lo = std::find_if(adapters->begin(), adapters->end(),
                                 [](const AdapterInfo& a) { return a.kind == AdapterKind::Loopback; });
    ASSERT_NE(lo, adapters->end());
    EXPECT_TRUE(lo->up);
    EXPECT_EQ(lo->ifType, kIfTypeLoopback);
    EXPECT_FALSE(lo->friendlyName.empty());
    const auto home = std::find_if(lo->ipv4.begin(), lo->ipv4.end(), [](const AdapterAddress& a) {
        return a.address == Ipv4Bytes{127, 0, 0, 1};
    });
    ASSERT_NE(home, lo->ipv4.end());
    EXPECT_EQ(home->netmask, (Ipv4Bytes{255, 0, 0, 0}));
    EXPECT_FALSE(home->label.empty());
}

TEST(SystemAdapters, ListEachAdapterOnce) {
    const auto adapters = systemAdapters();
    ASSERT_TRUE(adapters);
    for (const AdapterInfo& a : *adapters) {
        const auto named = [&](const AdapterInfo& b) { return b.name == a.name; };
        // Each adapter's name must occur exactly once across the whole list.
        EXPECT_EQ(std::count_if(adapters->begin(), adapters->end(), named), 1) << a.name << " listed twice";
    }
}

// Only Ethernet, IEEE 802.11 and loopback get kinds of their own. PPP, the other type and an
// unlisted number such as 131 all give Other.
TEST(AdapterKinds, FollowTheTypeNumber) {
    struct Case {
        int ifType;
        AdapterKind kind;
    };
    const Case cases[] = {
        {kIfTypeEthernet, AdapterKind::Ethernet}, {kIfTypeIeee80211, AdapterKind::WiFi},
        {kIfTypeLoopback, AdapterKind::Loopback}, {kIfTypePpp, AdapterKind::Other},
        {kIfTypeOther, AdapterKind::Other},       {131 /* tunnel */, AdapterKind::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(kindOfIfType(c.ifType), c.kind) << c.ifType;
}

TEST(AdapterKinds, LinuxLinkTypesMapToTypeNumbers) {
    struct Case {
        int sysfsType;
        bool wireless;
        int ifType;
    };
    // With the wireless flag set, both link type 1 and 65534 give the IEEE 802.11 number. Without
    // it they give Ethernet and Other, and an unknown -1 also gives Other.
    const Case cases[] = {
        {1, false, kIfTypeEthernet},     {1, true, kIfTypeIeee80211}, {772, false, kIfTypeLoopback},
        {512, false, kIfTypePpp},        {256, false, kIfTypeSlip},   {257, false, kIfTypeSlip},
        {800, false, kIfTypeTokenRing},  {774, false, kIfTypeFddi},   {65534, false, kIfTypeOther},
        {65534, true, kIfTypeIeee80211}, {-1, false, kIfTypeOther},
    };
    for (const Case& c : cases) EXPECT_EQ(ifTypeFromSysfs(c.sysfsType, c.wireless), c.ifType) << c.sysfsType;
}

}  // namespace
}  // namespace kweave::platform
