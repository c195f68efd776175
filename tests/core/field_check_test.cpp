// Typed values against the settings table's limits: what passes, and the
// sentence for what does not.
#include <gtest/gtest.h>

#include <string>

#include "field_check.h"

namespace kweave::core {
namespace {

using enum SettingId;

// typedNumber is stricter than readDecimal. Leading blanks, signs and trailing characters are
// refused, leading zeros are accepted ("007" is 7), and values out of range are refused rather
// than clamped. Baud must match a listed rate, so 9601 is refused even though 9600 passes.
TEST(FieldCheckTest, ANumberIsDigitsWithinTheSettingsLimitsAndNeverCut) {
    const struct {
        SettingId id;
        std::string text;
        std::optional<long> value;  // none: refused with the setting's limits
    } cases[] = {
        {Group, "0", 0},
        {Group, "65535", 65535},
        {Group, "65534", 65534},
        {Group, "007", 7},
        {Group, "65536", std::nullopt},
        {Group, "70000", std::nullopt},
        {Group, "99999999999", std::nullopt},
        {Group, "abc", std::nullopt},
        {Group, "1a", std::nullopt},
        {Group, "12ab", std::nullopt},
        {Group, "-1", std::nullopt},
        {Group, " 5", std::nullopt},
        {Group, "", std::nullopt},
        {BitrateFullHd, "70000", std::nullopt},
        {BitrateFullHd, "65535", 65535},
        {BitrateSd, "1", 1},
        {Baud, "9600", 9600},
        {Baud, "9601", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(setting(c.id).name) + " \"" + c.text + "\"");
        std::string problem;
        EXPECT_EQ(typedNumber(setting(c.id), c.text, problem), c.value);
        // A value comes back exactly when problem stays empty.
        EXPECT_EQ(problem.empty(), c.value.has_value()) << problem;
    }
}

// The same string is reused, so each call must replace the previous sentence. The text names the
// setting and either its range or its allowed list.
TEST(FieldCheckTest, ARefusedNumberSaysWhatTheFieldMustHold) {
    std::string problem;
    typedNumber(setting(Group), "abc", problem);
    EXPECT_EQ(problem, "Group ID must be 0 to 65535");
    typedNumber(setting(BitrateFullHd), "70000", problem);
    EXPECT_EQ(problem, "Full HD bitrate must be 0 to 65535");
    typedNumber(setting(Baud), "1", problem);
    EXPECT_EQ(problem, "UART baud rate must be one of 115200, 57600, 38400, 28800, 19200, 9600, 4800, 2400");
}

// Sixteen "ä" are 2 bytes each, 32 in all, and fit. A seventeenth makes 34, and that byte count
// appears in the sentence.
TEST(FieldCheckTest, ANameFitsItsFieldInBytesNotCharacters) {
    std::string umlauts;
    for (int i = 0; i < 16; ++i) umlauts += "\xC3\xA4";
    EXPECT_EQ(typedTextProblem(setting(Name), umlauts), "");
    EXPECT_EQ(typedTextProblem(setting(Name), std::string(32, 'a')), "");
    EXPECT_EQ(typedTextProblem(setting(Name), umlauts + "\xC3\xA4"),
              "Device name must be at most 32 bytes of UTF-8 (this one has 34)");
}

// The length and hex check comes first. Then all zeros is refused, then any MAC whose first octet
// has its low bit set, as 0x01 and 0xFF do.
TEST(FieldCheckTest, AMacIsTwelveHexDigitsOfOneDevice) {
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"020ABC000102", ""},
        {"020abc000102", ""},
        {"0011", "MAC address must be 12 hex digits"},
        {"020ABC00010G", "MAC address must be 12 hex digits"},
        {"000000000000", "MAC address must not be all zeros"},
        {"010ABC000102", "MAC address 010ABC000102 is a group (multicast) address"},
        {"FFFFFFFFFFFF", "MAC address FFFFFFFFFFFF is a group (multicast) address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(typedMacProblem(setting(Mac), c.text), c.problem);
    }
}

TEST(FieldCheckTest, AnIpConfigurationNamesTheFieldThatCannotBeGiven) {
    const Ipv4Octets mask24{255, 255, 255, 0};
    const struct {
        Ipv4Octets address, netmask, gateway;
        bool loopback;
        std::string problem;
    } cases[] = {
        {{192, 168, 1, 30}, mask24, {192, 168, 1, 1}, false, ""},
        {{192, 168, 1, 30}, mask24, {0, 0, 0, 0}, false, ""},
        {{127, 0, 0, 9}, mask24, {0, 0, 0, 0}, true, ""},
        {{127, 0, 0, 255}, mask24, {0, 0, 0, 0}, true, "IP Address 127.0.0.255 is the broadcast address of its subnet"},
        {{192, 168, 1, 0}, mask24, {0, 0, 0, 0}, false, "IP Address 192.168.1.0 is the network address of its subnet"},
        {{0, 0, 0, 0}, mask24, {0, 0, 0, 0}, false, "IP Address 0.0.0.0 is the unspecified address"},
        {{224, 0, 0, 5}, mask24, {0, 0, 0, 0}, false, "IP Address 224.0.0.5 is a multicast address"},
        {{127, 0, 0, 9}, mask24, {0, 0, 0, 0}, false, "IP Address 127.0.0.9 is a loopback address"},
        {{192, 168, 1, 30}, {255, 0, 255, 0}, {0, 0, 0, 0}, false, "Netmask 255.0.255.0 is not a valid netmask"},
        {{192, 168, 1, 30},
         mask24,
         {192, 168, 1, 255},
         false,
         "Gateway 192.168.1.255 is the broadcast address of its subnet"},
        {{192, 168, 1, 30},
         mask24,
         {192, 168, 2, 1},
         false,
         "Gateway 192.168.2.1 is not in the subnet of the IP address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(ipConfigProblem(c.address, c.netmask, c.gateway, c.loopback), c.problem);
    }
    // A dotted text with an octet over 255 gets its own sentence, quoting the text as typed.
    EXPECT_EQ(octetRangeText(AddressField::Netmask, "255.255.300.0"),
              "Netmask 255.255.300.0 is not an address: each of its four numbers must be 0 to 255");
}

}  // namespace
}  // namespace kweave::core
