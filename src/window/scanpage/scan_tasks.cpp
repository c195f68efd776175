#include "scan_tasks.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "devicelink.h"
#include "diagnostics.h"
#include "link_context.h"

namespace kweave::scanpage {
namespace {

using devicelist::DeviceListKind;
using devicelist::DeviceRowTexts;

constexpr int kSelectorBothKinds = 2;
constexpr auto kTick = std::chrono::milliseconds(1000);

int scanDurationMs(int seconds) { return static_cast<int>(std::min<int64_t>(int64_t{seconds} * 1000, INT32_MAX)); }

// The name field as a C string: a full 32-byte name has no terminator.
std::string nameBytes(const DeviceEntry& entry) {
    return std::string(reinterpret_cast<const char*>(entry.name),
                       strnlen(reinterpret_cast<const char*>(entry.name), sizeof entry.name));
}

struct KindLines {
    DeviceListKind list;
    int kind;
    const char* rowLine;
    const char* countLine;
};

constexpr KindLines kRxLines{DeviceListKind::Rx, DeviceKindRx,
                             " tRxArray  MAC is : %S ,groupIdString:%S,deviceIdString:%S\n",
                             "tRxArray.entryCount:%d, i:%d, name:%s \n"};
constexpr KindLines kTxLines{DeviceListKind::Tx, DeviceKindTx,
                             " tTxArray  MAC is : %S ,groupIdString:%S, deviceIdString:%S\n",
                             "tTxArray.entryCount:%d, i:%d, name:%s \n"};

// Adds the entries from shown on; returns the new number shown.
int showNewEntries(const ui::TaskContext& task, ScanView& view, const KindLines& lines, const DeviceArray& copy,
                   int shown) {
    if (copy.entryCount <= 0) return shown;
    for (int i = shown; i < copy.entryCount; ++i) {
        const DeviceEntry& entry = copy.items[i];
        DeviceRowTexts texts = devicelist::deviceRowTexts(entry);
        diagPrintf(lines.rowLine, texts.mac.utf16(), texts.groupId.utf16(), texts.deviceId.utf16());
        diagPrintf(lines.countLine, copy.entryCount, i, nameBytes(entry).c_str());
        task.post([&view, list = lines.list, i, texts = std::move(texts)] { view.insertScannedRow(list, i, texts); });
    }
    if (copy.entryCount != shown) {
        shown = copy.entryCount;
        task.post([&view, list = lines.list, shown] { view.setScannedCount(list, shown); });
    }
    return shown;
}

}  // namespace

void discoverDevices(const ui::TaskContext& task, ScanView& view, int seconds) {
    // N seconds make N + 1 rounds; a negative time makes none, so nothing
    // is asked at all (the device link would still run one round). A scan
    // whose page has gone ends at the next round instead of keeping the
    // closed program alive for as long as the typed time.
    if (seconds >= 0)
        scanDevicesOn(currentLinkContext(), kSelectorBothKinds, scanDurationMs(seconds),
                      [&task] { return !task.stopRequested(); });
    task.post([&view] { view.scanFinished(); });
}

void showScanProgress(const ui::TaskContext& task, ScanView& view, int seconds) {
    task.post([&view, seconds] { view.setScanProgressRange(seconds); });
    int shownRx = 0;
    int shownTx = 0;
    int tick = 0;
    do {
        task.post([&view, tick] { view.setScanProgress(tick); });
        if (!task.pause(kTick)) return;
        ++tick;
        DeviceArray rx;
        DeviceArray tx;
        IptvGetDeviceArray(DeviceKindRx, &rx);
        IptvGetDeviceArray(DeviceKindTx, &tx);
        shownRx = showNewEntries(task, view, kRxLines, rx, shownRx);
        shownTx = showNewEntries(task, view, kTxLines, tx, shownTx);
        IptvFreeDeviceArray(&rx);
        IptvFreeDeviceArray(&tx);
    } while (tick <= seconds);
    task.post([&view] { view.setScanProgress(0); });
}

ScanTasks::ScanTasks(QObject& context, ScanView& view, ui::TaskHost* host)
    : view_(view), host_(host), discovery_(context), progress_(context) {}

ScanTasks::~ScanTasks() {
    progress_.stopAndWait();
    discovery_.requestStop();
    if (host_) discovery_.handOver(*host_);
}

void ScanTasks::start(int seconds) {
    // The tasks only reach the view through what they post, which runs on
    // the GUI thread while this scan is the current one.
    discovery_.start([view = &view_, seconds](const ui::TaskContext& task) { discoverDevices(task, *view, seconds); });
    progress_.start([view = &view_, seconds](const ui::TaskContext& task) { showScanProgress(task, *view, seconds); });
}

}  // namespace kweave::scanpage
