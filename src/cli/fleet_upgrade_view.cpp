#include "fleet_upgrade_view.h"

#include "device_name.h"
#include "fleet_scan.h"
#include "mac_text.h"
#include "name_field.h"
#include "network_settings.h"
#include "terminal_screen.h"
#include "value_text.h"

namespace kweave::cli {

using namespace fleet;

namespace {

std::string deviceLabel(const DeviceEntry& device) {
    return std::string(kindLabel(device)) + " " + std::to_string(device.deviceId) + " \"" +
           singleLine(deviceName(device)) + "\" " + formatIpv4(device.ipAddress) + " (" + core::macText(device.mac) +
           ")";
}

bool uploadRan(const DeviceUpgrade& upgrade) {
    return upgrade.result == UpgradeResult::Upgraded || upgrade.result == UpgradeResult::Failed;
}

// Lines the board leaves to the screen's other rows: the one below it, where
// the cursor rests, and one above, so what it redraws never scrolls away.
constexpr size_t kRowsKeptFree = 2;

}  // namespace

FleetUpgradeView::FleetUpgradeView(std::FILE* stream, UpgradeViewKind kind, const std::vector<DeviceEntry>& targets,
                                   int64_t imageSize, bool counterOnEveryLine)
    : stream_(stream),
      kind_(kind),
      targets_(targets),
      imageSize_(imageSize),
      counterOnEveryLine_(counterOnEveryLine),
      shown_(targets.size()) {}

std::string FleetUpgradeView::counter(size_t index) const {
    return "[" + std::to_string(index + 1) + "/" + std::to_string(targets_.size()) + "] ";
}

std::string FleetUpgradeView::liveLine(size_t index, UpgradeLive::Phase phase, const UpgradeLive& live) const {
    const std::string state = phase == UpgradeLive::Phase::Checking
                                  ? std::string("checking who answers at the address")
                                  : progressLine(live.upload.offset.load(), imageSize_,
                                                 live.upload.uploadStatus.load() == UploadWriting);
    return counter(index) + state + "  " + deviceLabel(targets_[index]);
}

// The lines a single upgrade writes to a log: 0% as soon as the upload
// starts (even one that ended between two refreshes), every new tenth, and
// the device writing the image.
void FleetUpgradeView::logUpload(size_t index, UpgradeLive::Phase phase, const UpgradeLive& live,
                                 const DeviceUpgrade& upgrade) {
    Shown& shown = shown_[index];
    const bool uploading = phase == UpgradeLive::Phase::Uploading;
    if (!shown.bar && (uploading || (phase == UpgradeLive::Phase::Ended && uploadRan(upgrade)))) {
        shown.bar.emplace(stream_, false, imageSize_, counterOnEveryLine_ ? counter(index) : std::string());
        shown.bar->update(0, false);
    }
    if (uploading) shown.bar->update(live.upload.offset.load(), live.upload.uploadStatus.load() == UploadWriting);
}

void FleetUpgradeView::refresh(const std::vector<UpgradeLive>& live, const std::vector<DeviceUpgrade>& upgrades) {
    std::vector<std::string> underWay;
    for (size_t i = 0; i < targets_.size(); ++i) {
        // Read once: a device's upgrade is complete only when it was Ended here.
        const UpgradeLive::Phase phase = live[i].phase.load();
        if (phase == UpgradeLive::Phase::Waiting) continue;
        Shown& shown = shown_[i];
        if (!shown.started) {
            shown.started = true;
            const std::string line = counter(i) + deviceLabel(targets_[i]);
            if (kind_ == UpgradeViewKind::Log) write(line + "\n");
            else ended_.push_back(line);
        }
        if (kind_ == UpgradeViewKind::Log) logUpload(i, phase, live[i], upgrades[i]);
        if (phase != UpgradeLive::Phase::Ended) {
            if (kind_ == UpgradeViewKind::Board) underWay.push_back(liveLine(i, phase, live[i]));
            continue;
        }
        if (shown.ended) continue;
        shown.ended = true;
        const std::string line = counter(i) + upgrades[i].message;
        if (kind_ == UpgradeViewKind::Log) write(line + "\n");
        else ended_.push_back(line);
    }
    if (kind_ == UpgradeViewKind::Board) redrawBoard(underWay);
}

// The cursor rests at the start of the line below the board. Each redraw
// goes up to the board's first line, prints the lines of devices that
// started or ended since (they stay), then the board again, and clears what
// is left of the longer old one.
void FleetUpgradeView::redrawBoard(const std::vector<std::string>& lines) {
    const ScreenSize screen = screenSize(stream_);
    std::vector<std::string> board;
    for (const std::string& line : lines) board.push_back(cutToWidth(line, screen.columns));
    if (screen.rows > kRowsKeptFree && board.size() > screen.rows - kRowsKeptFree) {
        const size_t kept = screen.rows - kRowsKeptFree - 1;
        const size_t more = board.size() - kept;
        board.resize(kept);
        board.push_back("and " + std::to_string(more) + " more under way");
    }
    if (ended_.empty() && board == boardLines_) return;
    std::string text;
    if (!boardLines_.empty()) text += "\x1b[" + std::to_string(boardLines_.size()) + "A";
    text += "\r";
    for (const std::string& line : ended_) text += line + "\x1b[K\n";
    for (const std::string& line : board) text += line + "\x1b[K\n";
    text += "\x1b[J";
    write(text);
    ended_.clear();
    boardLines_ = board;
}

void FleetUpgradeView::finish() {
    if (kind_ != UpgradeViewKind::Board) return;
    redrawBoard({});
}

void FleetUpgradeView::write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
}

}  // namespace kweave::cli
