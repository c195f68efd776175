// The pieces the fleet commands print with: tables that line up on a
// terminal whatever the names hold, the PC's subnet, and the watch table
// redrawn in place as a terminal would show it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "pc_subnet.h"
#include "text_table.h"
#include "watch_display.h"

namespace kweave::clitest {
namespace {

using cli::TextTable;

// The whole text matches an ECMAScript pattern. (GoogleTest's own regular
// expressions are a small subset without groups on Windows.)
MATCHER_P(MatchesWhole, pattern, std::string("matches ") + pattern) {
    return std::regex_match(arg, std::regex(pattern));
}

TEST(TextTableTest, ColumnsLineUpByCharactersAndScriptsGetTabs) {
    const TextTable table{
        {"KIND", "NAME", "IP"},
        {{"Tx", "Bühne", "127.0.0.2"}, {"Rx", "Hall\tleft", "127.0.0.10"}, {"Rx", "日本", "127.0.0.3"}}};
    EXPECT_EQ(cli::renderTable(table, true),
              "KIND  NAME       IP\n"
              "Tx    Bühne      127.0.0.2\n"
              "Rx    Hall left  127.0.0.10\n"
              "Rx    日本       127.0.0.3\n");
    EXPECT_EQ(cli::renderTable(table, false),
              "KIND\tNAME\tIP\n"
              "Tx\tBühne\t127.0.0.2\n"
              "Rx\tHall left\t127.0.0.10\n"  // a tab in a name cannot split the record
              "Rx\t日本\t127.0.0.3\n");
    EXPECT_EQ(cli::renderTable({{}, {{"a", ""}}}, true, "  "), "  a\n");  // no trailing spaces
}

TEST(PcSubnetTest, DevicesOutsideTheAnnouncedAddressesSubnetAreFlagged) {
    const std::vector<fleet::InterfaceAddress> host = {
        {{127, 0, 0, 1}, {255, 0, 0, 0}}, {{192, 168, 7, 20}, {255, 255, 255, 0}}, {{10, 1, 2, 3}, {255, 0, 255, 0}}};
    struct Case {
        fleet::Ipv4Bytes local;
        fleet::Ipv4Bytes device;
        bool inside;
        std::string description;
    };
    const Case cases[] = {
        {{192, 168, 7, 20}, {192, 168, 7, 254}, true, "192.168.7.0/24"},
        {{192, 168, 7, 20}, {192, 168, 8, 2}, false, "192.168.7.0/24"},
        {{127, 0, 0, 1}, {127, 9, 9, 9}, true, "127.0.0.0/8"},
        {{10, 1, 2, 3}, {10, 9, 2, 9}, true, "10.0.2.0 netmask 255.0.255.0"},
        {{10, 1, 2, 3}, {10, 1, 3, 3}, false, "10.0.2.0 netmask 255.0.255.0"},
        // An address no interface holds: nothing is held against any device.
        {{172, 16, 0, 1}, {8, 8, 8, 8}, true, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const fleet::PcSubnet subnet = fleet::subnetOf(c.local, host);
        EXPECT_EQ(fleet::inSubnet(subnet, c.device.data()), c.inside);
        EXPECT_EQ(fleet::describeSubnet(subnet), c.description);
    }
}

// Just enough of a terminal: text, line feeds, carriage returns, cursor up
// and down, erase to the end of the line.
struct Screen {
    std::vector<std::string> lines{""};
    size_t row = 0;
    size_t column = 0;

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\x1b') {
                size_t end = i + 2;
                while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
                const size_t n = end > i + 2 ? std::stoul(bytes.substr(i + 2, end - i - 2)) : 1;
                ASSERT_LT(end, bytes.size());
                if (bytes[end] == 'A') row -= n;
                else if (bytes[end] == 'B') row += n;
                else if (bytes[end] == 'K') at(row).resize(std::min(at(row).size(), column));
                else FAIL() << "unexpected escape " << bytes[end];
                i = end;
            } else if (c == '\n') {
                ++row;
                column = 0;
            } else if (c == '\r') {
                column = 0;
            } else {
                std::string& line = at(row);
                if (line.size() <= column) line.resize(column + 1, ' ');
                line[column++] = c;
            }
        }
    }
    std::string& at(size_t r) {
        if (lines.size() <= r) lines.resize(r + 1);
        return lines[r];
    }
};

DeviceEntry entry(uint8_t kind, const char* name, uint8_t lastOctet) {
    DeviceEntry device{};
    std::memcpy(device.name, name, std::strlen(name));
    device.ipAddress[0] = 127;
    device.ipAddress[3] = lastOctet;
    device.kind = kind;
    device.deviceId = lastOctet;
    return device;
}

TEST(WatchDisplayTest, AChangedRowIsRedrawnInPlaceAndTheOthersStay) {
    const std::vector<DeviceEntry> devices = {entry(DeviceKindTx, "Stage", 2), entry(DeviceKindRx, "Hall", 3),
                                              entry(DeviceKindRx, "Foyer", 4)};
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    cli::WatchDisplay display(file, cli::WatchOutput::Table, devices);
    display.start();
    using core::SettingId;
    fleet::LiveState hall;
    for (const auto& [id, number] : {std::pair{SettingId::Link, 0}, {SettingId::VideoLock, 0}, {SettingId::Hdcp, 1}}) {
        hall.values.values[id].number = number;
        hall.values.take(id);
    }
    hall.values.values[SettingId::TxIp].bytes = {127, 0, 0, 2};
    hall.values.take(SettingId::TxIp);
    display.show(1, hall);
    fleet::LiveState stage;
    stage.reach = fleet::Reach::NoAnswer;
    display.show(0, stage);

    std::rewind(file);
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);

    Screen screen;
    screen.feed(bytes);
    ASSERT_EQ(screen.lines.size(), 4u);  // header and three rows
    EXPECT_EQ(screen.row, 4u);           // the cursor rests below the table
    EXPECT_THAT(screen.lines[0], testing::StartsWith("KIND  ID  NAME   IP         STATUS"));
    EXPECT_THAT(screen.lines[1], MatchesWhole("Tx +2 +Stage +127\\.0\\.0\\.2 +unreachable +----- +----- +-----"));
    EXPECT_THAT(
        screen.lines[2],
        MatchesWhole("Rx +3 +Hall +127\\.0\\.0\\.3 +ok +down +unlocked +on +Stage \\(127\\.0\\.0\\.2\\)( +-----)*"));
    EXPECT_THAT(screen.lines[3], MatchesWhole("Rx +4 +Foyer +127\\.0\\.0\\.4( +-----)+"));
    // Columns stay where the header put them.
    EXPECT_EQ(screen.lines[2].find("ok"), screen.lines[0].find("STATUS"));
    EXPECT_EQ(screen.lines[1].find("unreachable"), screen.lines[0].find("STATUS"));
}

}  // namespace
}  // namespace kweave::clitest
