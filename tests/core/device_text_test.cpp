// The text rules every list, scan line and mode file shares: MACs, the
// 32-byte name field and the forgiving reading of numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decimal_text.h"
#include "mac_text.h"
#include "name_field.h"
#include "utf8.h"

namespace kweave::core {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(MacText, IsTwelveUpperCaseHexDigits) {
    const uint8_t mac[6] = {0x02, 0x0A, 0xBC, 0xDE, 0xF0, 0x00};
    EXPECT_EQ(macText(mac), "020ABCDEF000");
}

TEST(MacText, ATypedMacIsTwelveHexDigitsPlainOrEvenlySeparated) {
    const MacBytes expected{0x02, 0x0A, 0xBC, 0xDE, 0xF0, 0x12};
    for (const char* text : {"020ABCDEF012", "020abcdef012", "02:0A:BC:DE:F0:12", "02-0a-bc-de-f0-12"}) {
        EXPECT_EQ(parseMac(text), expected) << text;
    }
    for (const char* text : {"", "020ABCDEF01", "020ABCDEF0123", "02:0A:BC:DE:F0-12", "02:0A:BC:DE:F0:1",
                             "02.0A.BC.DE.F0.12", "020ABCDEF01G", " 020ABCDEF012", "02:0A:BC:DE:F0:12:"}) {
        EXPECT_FALSE(parseMac(text)) << text;
    }
}

TEST(MacText, TheForgivingReadingCountsMissingAndForeignDigitsAsZero) {
    struct Case {
        std::string text;
        MacBytes mac;
    };
    const Case cases[] = {
        {"020ABCDEF012", {0x02, 0x0A, 0xBC, 0xDE, 0xF0, 0x12}},
        {"020abcdef012", {0x02, 0x0A, 0xBC, 0xDE, 0xF0, 0x12}},
        {"0A0B", {0x0A, 0x0B, 0, 0, 0, 0}},                      // short: the rest is zero
        {"0A0", {0x0A, 0x00, 0, 0, 0, 0}},                       // odd: the lone digit is the high nibble
        {"ZZ1G0A0B0C0D", {0x00, 0x10, 0x0A, 0x0B, 0x0C, 0x0D}},  // not hex: zero
        {"", {}},
        {"020ABCDEF0129999", {0x02, 0x0A, 0xBC, 0xDE, 0xF0, 0x12}},  // past twelve: ignored
    };
    for (const Case& c : cases) EXPECT_EQ(macFromHexDigits(c.text), c.mac) << c.text;
}

TEST(DecimalText, ReadsLeadingBlanksASignAndDigitsUpToTheFirstOther) {
    struct Case {
        std::string text;
        int value;
    };
    const Case cases[] = {
        {"12", 12},
        {"12ab", 12},
        {" 7x", 7},
        {"\t\n+42", 42},
        {"-1", -1},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"03", 3},
        {"70000", 70000},
        {"1 2", 1},
        {"٣", 0},  // a digit outside ASCII is no digit
        {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(readDecimal(c.text), c.value) << c.text;
}

std::vector<uint8_t> fieldBytes(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.resize(kDeviceNameSize, 0);
    return bytes;
}

TEST(NameField, ALongNameIsCutBeforeTheCharacterThatWouldNotFit) {
    struct Case {
        std::string name;
        std::string field;
    };
    const std::string a28(28, 'a'), a29(29, 'a'), a30(30, 'a'), a31(31, 'a'), a32(32, 'a');
    const Case cases[] = {
        {a32, a32},
        {a32 + "b", a32},
        {a31 + "é", a31},                                      // 2-byte character across the end
        {a30 + "€", a30},                                      // 3-byte character across the end
        {a29 + "😀", a29},                                      // 4-byte character across the end
        {a28 + "😀", a28 + "😀"},                                // exactly 32 bytes
        {"東京東京東京東京東京東京", "東京東京東京東京東京"},  // 36 bytes: ten characters fit
        {"", ""},
        {"bad \xFF byte", "bad " + kReplacement + " byte"},  // not UTF-8: U+FFFD, as the window shows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameField field = nameField(std::string_view(c.name));
        EXPECT_EQ(std::vector<uint8_t>(field.begin(), field.end()), fieldBytes(c.field));
    }
}

TEST(NameField, ItsTextEndsAtTheFirstZeroOrAfterAllThirtyTwoBytes) {
    struct Case {
        std::string field;  // up to 32 bytes, the rest zero
        std::string text;
    };
    const Case cases[] = {
        {"Lobby", "Lobby"},
        {std::string("AB\0CD", 5), "AB"},
        {std::string(31, 'A') + "\xC3", std::string(31, 'A') + kReplacement},  // cut inside a character
        {std::string(16, 'x') + std::string(16, 'y'), std::string(16, 'x') + std::string(16, 'y')},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> field = fieldBytes(c.field);
        EXPECT_EQ(nameFieldText(field.data()), c.text);
        EXPECT_EQ(nameFieldWide(field.data()), utf8ToUtf16(c.text));
    }
}

}  // namespace
}  // namespace kweave::core
