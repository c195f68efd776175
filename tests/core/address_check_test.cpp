// Which addresses a device may be given: the special ranges, the subnet's own
// network and broadcast addresses, and which netmasks are masks at all.
#include <gtest/gtest.h>

#include "address_check.h"

namespace kweave::core {
namespace {

TEST(AddressCheck, ADeviceAddressMustBeOneAHostCanHoldOnItsSubnet) {
    struct Case {
        Ipv4Octets address;
        Ipv4Octets netmask;
        bool loopbackAllowed;
        AddressProblem problem;
    };
    // Shorthand masks: c24 keeps three octets as network, c8 keeps one.
    const Ipv4Octets c24{255, 255, 255, 0};
    const Ipv4Octets c8{255, 0, 0, 0};
    const Case cases[] = {
        {{192, 168, 1, 30}, c24, false, AddressProblem::None},
        {{192, 168, 1, 1}, c24, false, AddressProblem::None},
        {{192, 168, 1, 254}, c24, false, AddressProblem::None},
        {{0, 0, 0, 0}, c24, false, AddressProblem::Unspecified},
        {{0, 0, 0, 0}, c24, true, AddressProblem::Unspecified},
        {{127, 0, 0, 2}, c8, false, AddressProblem::Loopback},
        {{127, 0, 0, 2}, c8, true, AddressProblem::None},
        {{127, 0, 0, 255}, c24, true, AddressProblem::Broadcast},
        {{127, 0, 0, 255}, c24, false, AddressProblem::Loopback},
        {{127, 0, 0, 0}, c24, true, AddressProblem::Network},
        {{224, 0, 0, 1}, c24, false, AddressProblem::Multicast},
        {{239, 255, 255, 250}, c24, true, AddressProblem::Multicast},
        {{240, 0, 0, 1}, c24, false, AddressProblem::Reserved},
        {{255, 255, 255, 254}, c24, false, AddressProblem::Reserved},
        {{255, 255, 255, 255}, {255, 255, 255, 255}, false, AddressProblem::Reserved},
        {{192, 168, 1, 0}, c24, false, AddressProblem::Network},
        {{192, 168, 1, 255}, c24, false, AddressProblem::Broadcast},
        {{10, 0, 0, 0}, c8, false, AddressProblem::Network},
        {{10, 255, 255, 255}, c8, false, AddressProblem::Broadcast},
        {{10, 0, 1, 0}, c8, false, AddressProblem::None},
        {{10, 0, 0, 255}, c8, false, AddressProblem::None},
        {{172, 16, 5, 64}, {255, 255, 255, 192}, false, AddressProblem::Network},
        {{172, 16, 5, 127}, {255, 255, 255, 192}, false, AddressProblem::Broadcast},
        {{172, 16, 5, 65}, {255, 255, 255, 192}, false, AddressProblem::None},
        // A point-to-point /31 and a single-host /32 have no network or
        // broadcast address to avoid.
        {{10, 1, 1, 0}, {255, 255, 255, 254}, false, AddressProblem::None},
        {{10, 1, 1, 1}, {255, 255, 255, 254}, false, AddressProblem::None},
        {{10, 1, 1, 0}, {255, 255, 255, 255}, false, AddressProblem::None},
        {{10, 1, 1, 255}, {255, 255, 255, 255}, false, AddressProblem::None},
        // A /30 still has them.
        {{10, 1, 1, 4}, {255, 255, 255, 252}, false, AddressProblem::Network},
        {{10, 1, 1, 7}, {255, 255, 255, 252}, false, AddressProblem::Broadcast},
        {{10, 1, 1, 5}, {255, 255, 255, 252}, false, AddressProblem::None},
    };
    for (const Case& c : cases) {
        // int() prints each octet as a number. Only the mask's last octet is printed, so /8 and
        // /24 rows both show "mask 0" and are told apart by their addresses.
        SCOPED_TRACE(testing::Message() << int(c.address[0]) << '.' << int(c.address[1]) << '.' << int(c.address[2])
                                        << '.' << int(c.address[3]) << " mask " << int(c.netmask[3])
                                        << (c.loopbackAllowed ? " loopback allowed" : ""));
        // The whole verdict comes from one call. If one check is reordered, the rows where two
        // ranges overlap are the ones that fail first.
        EXPECT_EQ(deviceAddressProblem(c.address, c.netmask, c.loopbackAllowed), c.problem);
    }
}

TEST(AddressCheck, ANetmaskIsOnesThenZeros) {
    struct Case {
        Ipv4Octets netmask;
        bool contiguous;
    };
    const Case cases[] = {
        {{255, 255, 255, 0}, true},    {{255, 0, 0, 0}, true},       {{255, 255, 255, 255}, true},
        {{0, 0, 0, 0}, true},          {{255, 255, 255, 252}, true}, {{255, 255, 128, 0}, true},
        {{255, 0, 255, 0}, false},     {{255, 255, 255, 1}, false},  {{0, 255, 255, 255}, false},
        {{255, 255, 254, 255}, false}, {{254, 255, 255, 0}, false},  {{255, 255, 255, 253}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.netmask[0]) << '.' << int(c.netmask[1]) << '.' << int(c.netmask[2])
                                        << '.' << int(c.netmask[3]));
        EXPECT_EQ(isContiguousNetmask(c.netmask), c.contiguous);
    }
}

// Texts start with "is " and have no full stop, so a caller can put a field label and an address
// in front, as field_check_test expects. None yields an empty string.
TEST(AddressCheck, EveryProblemEndsASentenceAndNoneSaysNothing) {
    EXPECT_EQ(addressProblemText(AddressProblem::None), "");
    EXPECT_EQ(addressProblemText(AddressProblem::Broadcast), "is the broadcast address of its subnet");
    EXPECT_EQ(addressProblemText(AddressProblem::Network), "is the network address of its subnet");
    for (AddressProblem p :
         {AddressProblem::Unspecified, AddressProblem::Loopback, AddressProblem::Multicast, AddressProblem::Reserved}) {
        const std::string text = addressProblemText(p);
        // rfind from position 0 returns 0 only when the text begins with "is ".
        EXPECT_EQ(text.rfind("is ", 0), 0u) << text;
        EXPECT_NE(text.back(), '.') << text;
    }
}

TEST(AddressCheck, AFixedConfigurationNamesItsFirstFaultyField) {
    struct Case {
        const char* name;
        Ipv4Octets address, netmask, gateway;
        std::optional<AddressField> field;
        std::string problem;
    };
    const Ipv4Octets c24{255, 255, 255, 0};
    const Case cases[] = {
        {"a sound configuration", {192, 168, 1, 30}, c24, {192, 168, 1, 1}, std::nullopt, ""},
        {"no gateway", {192, 168, 1, 30}, c24, {0, 0, 0, 0}, std::nullopt, ""},
        {"a /31 link", {10, 0, 0, 0}, {255, 255, 255, 254}, {10, 0, 0, 1}, std::nullopt, ""},
        {"the broadcast address",
         {192, 168, 1, 255},
         c24,
         {192, 168, 1, 1},
         AddressField::Address,
         "is the broadcast address of its subnet"},
        {"the address comes first",
         {224, 0, 0, 5},
         {255, 0, 255, 0},
         {1, 2, 3, 4},
         AddressField::Address,
         "is a multicast address"},
        {"a netmask with a hole",
         {192, 168, 1, 30},
         {255, 0, 255, 0},
         {192, 168, 1, 1},
         AddressField::Netmask,
         "is not a valid netmask"},
        {"a netmask of nothing",
         {192, 168, 1, 30},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         AddressField::Netmask,
         "is not a valid netmask"},
        {"a gateway on the subnet's broadcast address",
         {192, 168, 1, 30},
         c24,
         {192, 168, 1, 255},
         AddressField::Gateway,
         "is the broadcast address of its subnet"},
        {"a multicast gateway",
         {192, 168, 1, 30},
         c24,
         {239, 1, 1, 1},
         AddressField::Gateway,
         "is a multicast address"},
        {"a gateway on another subnet",
         {192, 168, 1, 30},
         c24,
         {192, 168, 2, 1},
         AddressField::Gateway,
         "is not in the subnet of the IP address"},
        {"the same gateway on a wider subnet", {192, 168, 1, 30}, {255, 255, 0, 0}, {192, 168, 2, 1}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loopback is refused in every row here; the next test covers the allowed case.
        const std::optional<AddressFault> fault = fixedAddressFault(c.address, c.netmask, c.gateway, false);
        // ASSERT stops the test before *c.field is read when only one side has a value.
        ASSERT_EQ(fault.has_value(), c.field.has_value());
        if (fault) {
            EXPECT_EQ(fault->field, *c.field);
            EXPECT_EQ(fault->problem, c.problem);
        }
    }
}

// The same loopback configuration, gateway included, passes or fails on the flag alone. The
// address is the field that gets named.
TEST(AddressCheck, LoopbackAddressesPassOnlyWhereTheyAreAllowed) {
    const Ipv4Octets address{127, 0, 0, 42}, netmask{255, 0, 0, 0}, gateway{127, 0, 0, 1};
    EXPECT_FALSE(fixedAddressFault(address, netmask, gateway, true));
    const std::optional<AddressFault> fault = fixedAddressFault(address, netmask, gateway, false);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->field, AddressField::Address);
    EXPECT_EQ(fault->problem, "is a loopback address");
}

}  // namespace
}  // namespace kweave::core
