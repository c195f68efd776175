/*
 * Tests adapter choice in five parts. They cover which adapter and address chooseAdapter picks,
 * the diagnostic lines it writes while walking the list, and how dotted text becomes octets. They
 * also cover how sysfs types map to adapter types and whether the real listing reports loopback.
 * Each diagnostic check wraps a single call in a DiagnosticCapture and compares the whole captured
 * text.
 */
#include "adapter_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "loopback.h"

namespace {

using kweave::app::Adapter;
using kweave::app::AdapterChoice;
using kweave::app::AdapterList;
using Ip = std::array<uint8_t, 4>;

// Every wifi adapter is named wlan0, and every loopback adapter is named lo with 127.0.0.1.
Adapter ethernet(std::string name, std::vector<std::string> addresses) {
    return Adapter{std::move(name), kweave::app::AdapterEthernet, std::move(addresses)};
}
Adapter wifi(std::vector<std::string> addresses) {
    return Adapter{"wlan0", kweave::app::AdapterIeee80211, std::move(addresses)};
}
Adapter loopback() { return Adapter{"lo", kweave::app::AdapterLoopback, {"127.0.0.1"}}; }

// An adapters value of nullopt stands for a failed listing; chosen, localIp and usable are the
// expected results.
struct ChoiceCase {
    const char* what;
    std::optional<AdapterList> adapters;
    bool chosen;
    Ip localIp;
    bool usable;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.what; }

class AdapterChoiceRule : public testing::TestWithParam<ChoiceCase> {};

TEST_P(AdapterChoiceRule, ChoosesTheLastAddressOfTheFirstEthernetAdapter) {
    kweave::test::DiagnosticCapture capture;
    const AdapterChoice choice = kweave::app::chooseAdapter(GetParam().adapters);
    EXPECT_EQ(choice.chosen, GetParam().chosen);
    EXPECT_EQ(choice.localIp, GetParam().localIp);
    EXPECT_EQ(choice.usable(), GetParam().usable);
}

// Each case is named after its what field. Chosen and usable can differ: the unplugged case is
// chosen but not usable.
INSTANTIATE_TEST_SUITE_P(
    Lists, AdapterChoiceRule,
    testing::Values(ChoiceCase{"WifiThenEthernet", AdapterList{wifi({"10.1.1.9"}), ethernet("eth0", {"192.168.1.20"})},
                               true, Ip{192, 168, 1, 20}, true},
                    // The walk stops at the first Ethernet adapter even without an
                    // address; the second one is never looked at.
                    ChoiceCase{"FirstEthernetUnplugged",
                               AdapterList{ethernet("eth0", {"0.0.0.0"}), ethernet("eth1", {"192.168.2.4"})}, true,
                               Ip{}, false},
                    ChoiceCase{"TwoAddressesLastWins", AdapterList{ethernet("eth0", {"10.0.0.5", "192.168.0.7"})}, true,
                               Ip{192, 168, 0, 7}, true},
                    ChoiceCase{"LoopbackOnly", AdapterList{loopback()}, false, Ip{}, false},
                    ChoiceCase{"WifiOnly", AdapterList{loopback(), wifi({"172.16.0.3"})}, false, Ip{}, false},
                    ChoiceCase{"NoAdapterAtAll", AdapterList{}, false, Ip{}, false},
                    ChoiceCase{"ListingFailed", std::nullopt, false, Ip{}, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.what); });

// The walk writes number and name lines for each adapter up to the first Ethernet one, then that
// adapter's addresses in order. eth1 writes nothing. With this multi-adapter list, marker lines
// open and close the text.
TEST(AdapterChoiceDiagnostics, NameEachWalkedAdapterAndTheChosenAddresses) {
    kweave::test::DiagnosticCapture capture;
    const AdapterList adapters{loopback(), wifi({"10.1.1.9"}), ethernet("eth0", {"10.0.0.5", "192.168.0.7"}),
                               ethernet("eth1", {"192.168.9.9"})};
    kweave::app::chooseAdapter(adapters);
    EXPECT_EQ(capture.text(),
              "--- pIpAdapterInfo! ERROR_BUFFER_OVERFLOW----\n"
              "网卡类型：24 \n网卡类型：LOOPBACK \n"
              "网卡类型：71 \nIF_TYPE_IEEE80211 \n"
              "网卡类型：6 \n网卡类型：ETHERNET \n"
              "IP 地址：10.0.0.5 \nIP 地址：192.168.0.7 \n"
              "---delete pIpAdapterInfo!----\n");
}

// A single Ethernet adapter writes neither marker line, while a failed listing writes only the
// closing one.
TEST(AdapterChoiceDiagnostics, LastEthernetAdapterAndFailedListing) {
    {
        kweave::test::DiagnosticCapture capture;
        kweave::app::chooseAdapter(AdapterList{ethernet("eth0", {"10.0.0.5"})});
        EXPECT_EQ(capture.text(), "网卡类型：6 \n网卡类型：ETHERNET \nIP 地址：10.0.0.5 \n");
    }
    {
        kweave::test::DiagnosticCapture capture;
        kweave::app::chooseAdapter(std::nullopt);
        EXPECT_EQ(capture.text(), "---delete pIpAdapterInfo!----\n");
    }
}

// A type with a name of its own adds a second line naming it. Type 23 also writes an extra PP line
// before its name, and type 131 gets only the number line.
TEST(AdapterChoiceDiagnostics, TypesWithTheirOwnNames) {
    const struct {
        int type;
        const char* lines;
    } cases[] = {
        {1, "网卡类型：1 \n网卡类型：OTHER \n"},  {9, "网卡类型：9 \n网卡类型：TOKENRING \n"},
        {15, "网卡类型：15 \n网卡类型：FDDI \n"}, {23, "网卡类型：23 \nPP\n网卡类型：PPP \n"},
        {28, "网卡类型：28 \n网卡类型：SLIP \n"}, {131, "网卡类型：131 \n"},
    };
    for (const auto& c : cases) {
        kweave::test::DiagnosticCapture capture;
        kweave::app::chooseAdapter(AdapterList{Adapter{"x", c.type, {"1.2.3.4"}}});
        EXPECT_EQ(capture.text(), c.lines) << c.type;
    }
}

// Each dot-separated part is converted as atoi would and stored as a byte. For example, "x" gives
// 0, 300 wraps to 44 (300 - 256), and parts past the fourth are ignored.
TEST(DottedOctets, ConvertPartsLikeAtoiIntoAtMostFourBytes) {
    const struct {
        const char* text;
        Ip start;
        Ip expected;
    } cases[] = {
        {"192.168.0.7", Ip{}, Ip{192, 168, 0, 7}},
        {"10.0.0.5.99", Ip{}, Ip{10, 0, 0, 5}},
        // A shorter text leaves the bytes it does not reach as they were.
        {"10.2", Ip{1, 1, 1, 1}, Ip{10, 2, 1, 1}},
        {"x.300.7.1", Ip{}, Ip{0, 44, 7, 1}},
    };
    for (const auto& c : cases) {
        Ip ip = c.start;
        kweave::app::parseDottedOctets(c.text, ip);
        EXPECT_EQ(ip, c.expected) << c.text;
    }
}

TEST(TypeFromSysfs, EthernetWifiLoopbackAndOthers) {
    using namespace kweave::app;
    using kweave::platform::ifTypeFromSysfs;
    // A sysfs type of 1 is Ethernet or Wi-Fi depending on the wireless flag. 772 maps to loopback,
    // 512 to PPP and 65534 to other.
    EXPECT_EQ(ifTypeFromSysfs(1, false), AdapterEthernet);
    EXPECT_EQ(ifTypeFromSysfs(1, true), AdapterIeee80211);
    EXPECT_EQ(ifTypeFromSysfs(772, false), AdapterLoopback);
    EXPECT_EQ(ifTypeFromSysfs(512, false), AdapterPpp);
    EXPECT_EQ(ifTypeFromSysfs(65534, false), AdapterOther);
}

// Runs against the host's real interfaces, so it needs an lo adapter and expects every listed
// adapter to have at least one address.
TEST(RealAdapters, ListLoopbackAsLoopbackWithItsAddress) {
    const auto adapters = kweave::app::listAdapters();
    ASSERT_TRUE(adapters.has_value());
    const auto lo = std::find_if(adapters->begin(), adapters->end(), [](const Adapter& a) { return a.name == "lo"; });
    ASSERT_NE(lo, adapters->end());
    EXPECT_EQ(lo->type, kweave::app::AdapterLoopback);
    EXPECT_NE(std::find(lo->addresses.begin(), lo->addresses.end(), "127.0.0.1"), lo->addresses.end());
    for (const Adapter& adapter : *adapters) EXPECT_FALSE(adapter.addresses.empty()) << adapter.name;
}

}  // namespace
