// The settings table's rules without a device: what a reported number
// means and how it reads, where it sits in a setup page's list and what a
// position sends, and the words a user types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setting_codec.h"
#include "settings_table.h"
#include "setup_page_forms.h"

namespace kweave::core {
namespace {

using enum SettingId;

const TextForms kForms{
    [](std::string_view field) { return "text:" + std::string(field.substr(0, field.find('\0'))); },
};

SettingValue reported(long number) {
    SettingValue value;
    value.number = number;
    return value;
}

struct ReportedCase {
    SettingId id;
    long reported;
    std::string text;  // as the command line prints it
    int position;      // in the setup page's list (check box: 1 checked)
};

TEST(SettingMeaningTest, AReportedNumberReadsAndSitsInThePageListByWhatItMeans) {
    const ReportedCase cases[] = {
        {Dhcp, 1, "on", 1},
        {Dhcp, 0, "off", 0},
        {Dhcp, 2, "off", 0},  // only 1 is on
        {Screen, 0, "off", 1},
        {Screen, 5, "on", 0},  // the list offers "on" first
        {Link, 3, "up", 0},
        {DownscaleHd, 0, "none", 0},
        {DownscaleHd, 2, "sd", 1},
        {DownscaleFullHd, 2, "sd", 2},
        {Output, 2, "network", 2},
        {Output, 7, "7", 0},  // no word: printed as is, first on the page
        {Osd, 5, "5", 0},
        {Streaming, 3, "3", 0},
        {Baud, 2400, "2400", 7},
        {Baud, 1200, "1200", 0},  // the page shows 115200 for a rate it does not know
        {UpgradeStatus, 3, "failed", 0},
    };
    for (const ReportedCase& c : cases) {
        const Setting& row = setting(c.id);
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(c.reported));
        EXPECT_EQ(formatSettingText(row, reported(c.reported), kForms), c.text);
        if (row.tx.set != nullptr || row.rx.set != nullptr) {
            EXPECT_EQ(pagePosition(row, c.reported), c.position);
        }
    }
}

TEST(SettingMeaningTest, APagePositionSendsTheValueListedThereAndTheFirstOutsideTheList) {
    const struct {
        SettingId id;
        int position;
        long sent;
    } cases[] = {
        {Baud, 0, 115200}, {Baud, 7, 2400}, {Baud, 8, 115200}, {Baud, -1, 115200},  {Dhcp, 1, 1},
        {Dhcp, 0, 0},      {Screen, 0, 1},  {Screen, 1, 0},    {DownscaleHd, 0, 1}, {DownscaleHd, 1, 2},
        {Output, 3, 3},    {Output, 4, 0},  {Osd, 2, 2},       {Streaming, 1, 1},   {Streaming, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(setting(c.id).name) + " at " + std::to_string(c.position));
        EXPECT_EQ(valueAtPagePosition(setting(c.id), c.position), c.sent);
    }
}

struct WordsCase {
    std::string setting;
    std::vector<std::string> words;
    std::string parsed;  // formatted back, or the error
};

TEST(SettingWordsTest, WordsBecomeAValueOrARefusalThatSaysWhatFits) {
    const WordsCase cases[] = {
        {"dhcp", {"ON"}, "on"},
        {"dhcp", {"1"}, "on"},
        {"dhcp", {"2"}, "dhcp expects off (0) | on (1), got \"2\""},
        {"baud", {"9600"}, "9600"},
        {"baud", {"9601"}, "baud expects 2400 | 4800 | 9600 | 19200 | 28800 | 38400 | 57600 | 115200, got \"9601\""},
        {"group", {"65535"}, "65535"},
        {"group", {"65536"}, "group expects a whole number from 0 to 65535, got \"65536\""},
        {"group", {"-1"}, "group expects a whole number from 0 to 65535, got \"-1\""},
        {"ip", {"10.0.0.2", "255.0.0.0", "10.0.0.1"}, "10.0.0.2 255.0.0.0 10.0.0.1"},
        {"ip", {"10.0.0.2", "255.0.0", "10.0.0.1"}, "netmask \"255.0.0\" is not a dotted-quad IPv4 address"},
        {"ip", {"10.0.0.2"}, "ip takes three values: ADDRESS NETMASK GATEWAY, each a dotted quad"},
        {"mac", {"02:0a:bc:00:01:02"}, "020ABC000102"},
        {"mac", {"zz"}, "mac expects a MAC address, 12 hex digits with or without : or - separators, got \"zz\""},
        {"name", {std::string(32, 'n')}, "text:" + std::string(32, 'n')},
        {"name", {std::string(33, 'n')}, "name is 33 bytes long; at most 32 bytes of UTF-8 fit"},
        {"output", {"Loop-Through"}, "loop-through"},
        {"downscale-hd", {"0"}, "downscale-hd expects none (1) | sd (2), got \"0\""},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.setting + " " + c.words.front());
        const Setting* row = findSetting(c.setting);
        ASSERT_NE(row, nullptr);
        SettingValue value;
        std::string error;
        const bool ok = parseSettingValue(*row, c.words, value, error);
        EXPECT_EQ(ok ? formatSettingText(*row, value, kForms) : error, c.parsed);
    }
}

}  // namespace
}  // namespace kweave::core
