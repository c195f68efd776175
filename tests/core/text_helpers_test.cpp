#include "text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diagnostics.h"

namespace {

struct WideCase {
    std::u16string text;
    std::string utf8;
    const char* logLine;
};

class WideToUtf8 : public testing::TestWithParam<WideCase> {};

TEST_P(WideToUtf8, ConvertsTerminatesAndLogsTheCounts) {
    std::string log;
    kweave::setDiagnosticSink([&log](std::string_view text) { log.append(text); });
    const auto bytes = kweave::wideToUtf8(GetParam().text);
    kweave::setDiagnosticsOff();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes.get()), GetParam().utf8);
    EXPECT_EQ(bytes[GetParam().utf8.size()], '\0');
    EXPECT_EQ(log, GetParam().logLine);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideToUtf8,
    testing::Values(WideCase{u"abc", "abc", "---n : 3, len:3 ---\n"}, WideCase{u"", "", "---n : 0, len:0 ---\n"},
                    WideCase{u"B\u00FChne", "B\xC3\xBChne", "---n : 5, len:6 ---\n"},
                    WideCase{u"\u96FB\u8996", "\xE9\x9B\xBB\xE8\xA6\x96", "---n : 2, len:6 ---\n"},
                    // A character outside the basic plane is two code units.
                    WideCase{u"\U0001F4FA", "\xF0\x9F\x93\xBA", "---n : 2, len:4 ---\n"},
                    // A lone surrogate cannot be encoded; it becomes U+FFFD.
                    WideCase{std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD", "---n : 1, len:3 ---\n"}));

TEST(Utf8ToWide, DecodesUpToTheFirstZeroByte) {
    EXPECT_EQ(kweave::utf8ToWide("abc"), u"abc");
    EXPECT_EQ(kweave::utf8ToWide(""), u"");
    EXPECT_EQ(kweave::utf8ToWide(nullptr), u"");
    EXPECT_EQ(kweave::utf8ToWide("B\xC3\xBChne"), u"B\u00FChne");
    EXPECT_EQ(kweave::utf8ToWide("ab\0cd", 5), u"ab");
    // Broken sequences are replaced, not dropped and not read past.
    EXPECT_EQ(kweave::utf8ToWide("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(kweave::utf8ToWide("\xFFz"), u"\uFFFDz");
    EXPECT_EQ(kweave::utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD") << "overlong forms are invalid";
}

TEST(Utf8ToWide, AFullNameFieldHasNoTerminator) {
    char field[32 + 4];
    std::memset(field, 'N', 32);
    std::memcpy(field + 32, "XYZ", 4);  // the next field's bytes must not be read
    EXPECT_EQ(kweave::utf8ToWide(field, 32), std::u16string(32, u'N'));
    // A multi-byte character cut at the field end becomes U+FFFD.
    std::memcpy(field + 30, "\xE9\x9B", 2);
    EXPECT_EQ(kweave::utf8ToWide(field, 32), std::u16string(30, u'N') + u"\uFFFD");
}

}  // namespace
