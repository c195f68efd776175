// The fleet upgrade's board on a terminal, replayed on a small screen model
// that carries out the cursor moves it sends: the devices that started and
// ended stay on the screen in order, the lines of the devices under way are
// redrawn in place below them, and nothing of the board is left at the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fleet_upgrade_view.h"

namespace kweave::cli {
namespace {

using fleet::UpgradeResult;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// What a terminal shows after the text: \r, \n, ESC[nA (up), ESC[K (clear
// to the end of the line) and ESC[J (clear to the end of the screen).
class Screen {
public:
    void play(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r') column_ = 0;
            else if (c == '\n') {
                ++row_;
                column_ = 0;
            } else if (c == '\x1b') {
                ASSERT_EQ(text[++i], '[');
                size_t end = i + 1;
                while (std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                const int count = end > i + 1 ? std::stoi(text.substr(i + 1, end - i - 1)) : 1;
                control(text[end], count);
                i = end;
            } else {
                line().resize(std::max(line().size(), column_ + 1), ' ');
                line()[column_++] = c;
            }
        }
    }
    // The lines up to the cursor's, without trailing empty ones.
    std::vector<std::string> lines() const {
        std::vector<std::string> out(lines_.begin(),
                                     lines_.begin() + static_cast<long>(std::min(lines_.size(), row_ + 1)));
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
    // Every line with text, the cursor's and the ones below it too.
    size_t linesWithText() const {
        return static_cast<size_t>(
            std::count_if(lines_.begin(), lines_.end(), [](const std::string& l) { return !l.empty(); }));
    }

private:
    std::string& line() {
        if (lines_.size() <= row_) lines_.resize(row_ + 1);
        return lines_[row_];
    }
    void control(char command, int count) {
        switch (command) {
            case 'A':
                ASSERT_GE(row_, static_cast<size_t>(count)) << "cursor moved above the screen";
                row_ -= count;
                break;
            case 'K': line().resize(std::min(line().size(), column_)); break;
            case 'J':
                line().resize(std::min(line().size(), column_));
                if (lines_.size() > row_ + 1) lines_.resize(row_ + 1);
                break;
            default: FAIL() << "unexpected control " << command;
        }
    }

    std::vector<std::string> lines_;
    size_t row_ = 0;
    size_t column_ = 0;
};

DeviceEntry receiver(uint8_t number) {
    DeviceEntry device{};
    device.kind = DeviceKindRx;
    device.deviceId = number;
    const std::string name = "Rx-" + std::to_string(number);
    std::memcpy(device.name, name.data(), name.size());
    const uint8_t address[4] = {127, 0, 0, static_cast<uint8_t>(number + 1)};
    std::memcpy(device.ipAddress, address, 4);
    device.mac[5] = number;
    return device;
}

class UpgradeBoardTest : public ::testing::Test {
protected:
    // What the view wrote since the last call, played on the screen.
    void playNew() {
        std::fflush(stream_);
        std::string all(static_cast<size_t>(std::ftell(stream_)), '\0');
        std::rewind(stream_);
        ASSERT_EQ(std::fread(all.data(), 1, all.size(), stream_), all.size());
        // The view writes next: C wants a seek between a read and a write
        // (Windows' C library writes elsewhere without one).
        std::fseek(stream_, 0, SEEK_END);
        screen_.play(all.substr(played_));
        played_ = all.size();
    }
    void end(size_t index, const std::string& message) {
        upgrades_[index].message = message;
        upgrades_[index].result = UpgradeResult::Upgraded;
        live_[index].phase.store(UpgradeLive::Phase::Ended);
    }

    std::FILE* stream_ = std::tmpfile();
    std::vector<DeviceEntry> targets_ = {receiver(1), receiver(2), receiver(3), receiver(4)};
    std::vector<UpgradeLive> live_ = std::vector<UpgradeLive>(4);
    std::vector<DeviceUpgrade> upgrades_ = std::vector<DeviceUpgrade>(4);
    FleetUpgradeView view_{stream_, UpgradeViewKind::Board, targets_, 1000, true};
    Screen screen_;
    size_t played_ = 0;

    ~UpgradeBoardTest() override { std::fclose(stream_); }
};

TEST_F(UpgradeBoardTest, StartedAndEndedLinesStayAndTheDevicesUnderWayAreRedrawnBelow) {
    live_[0].phase.store(UpgradeLive::Phase::Checking);
    live_[1].phase.store(UpgradeLive::Phase::Uploading);
    view_.refresh(live_, upgrades_);
    playNew();
    const auto first = screen_.lines();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_THAT(first[0], StartsWith("[1/4] Rx 1 \"Rx-1\" 127.0.0.2"));
    EXPECT_THAT(first[1], StartsWith("[2/4] Rx 2 \"Rx-2\" 127.0.0.3"));
    EXPECT_THAT(first[2], StartsWith("[1/4] checking who answers at the address  Rx 1"));
    EXPECT_THAT(first[3], StartsWith("[2/4] [------------------------------]   0%"));

    // Device 1 ends, 2 is half way, 3 and 4 start: the board grows by one.
    end(0, "upgrade finished successfully");
    live_[1].upload.offset.store(500);
    live_[2].phase.store(UpgradeLive::Phase::Checking);
    live_[3].phase.store(UpgradeLive::Phase::Checking);
    view_.refresh(live_, upgrades_);
    playNew();
    const auto second = screen_.lines();
    ASSERT_EQ(second.size(), 8u);
    EXPECT_THAT(std::vector(second.begin(), second.begin() + 5),
                ElementsAre(StartsWith("[1/4] Rx 1 "), StartsWith("[2/4] Rx 2 "), "[1/4] upgrade finished successfully",
                            StartsWith("[3/4] Rx 3 "), StartsWith("[4/4] Rx 4 ")));
    EXPECT_THAT(second[5], StartsWith("[2/4] [###############---------------]  50%"));
    EXPECT_THAT(second[6], StartsWith("[3/4] checking"));
    EXPECT_THAT(second[7], StartsWith("[4/4] checking"));

    // All end at once: the board shrinks to nothing, no line of it is left.
    end(1, "upgrade finished successfully");
    end(2, "not sent: does not answer at 127.0.0.4");
    end(3, "upgrade finished successfully");
    view_.refresh(live_, upgrades_);
    view_.finish();
    playNew();
    EXPECT_THAT(screen_.lines(),
                ElementsAre(StartsWith("[1/4] Rx 1 "), StartsWith("[2/4] Rx 2 "), "[1/4] upgrade finished successfully",
                            StartsWith("[3/4] Rx 3 "), StartsWith("[4/4] Rx 4 "), "[2/4] upgrade finished successfully",
                            "[3/4] not sent: does not answer at 127.0.0.4", "[4/4] upgrade finished successfully"));
    EXPECT_EQ(screen_.linesWithText(), 8u) << "a line of the board stayed below the output";
}

TEST_F(UpgradeBoardTest, NothingChangedWritesNothing) {
    live_[0].phase.store(UpgradeLive::Phase::Uploading);
    view_.refresh(live_, upgrades_);
    std::fflush(stream_);
    const long written = std::ftell(stream_);
    view_.refresh(live_, upgrades_);
    std::fflush(stream_);
    EXPECT_EQ(std::ftell(stream_), written);
}

}  // namespace
}  // namespace kweave::cli
