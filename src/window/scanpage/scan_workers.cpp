/*
 * Runs one scan on two threads that share a ScanSession. The discovery thread calls the device
 * link for the whole scan time. The progress thread wakes once a second, copies the Rx and Tx
 * device arrays and posts the new rows and counts. ScanWorkers owns both threads. Before a scan
 * starts, it stops the earlier one and waits for that discovery, then bumps the token so changes
 * still queued for the old scan are dropped, and makes a fresh session. On destruction it hands a
 * running discovery to keepUntilDone instead of waiting for it.
 */
#include "scan_workers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "devicelink.h"
#include "diagnostics.h"

namespace kweave::scanpage {
namespace {

constexpr int kSelectorBothKinds = 2;
constexpr auto kTick = std::chrono::milliseconds(1000);

// Multiplies in 64 bits so a large time cannot overflow int: 3,000,000 seconds gives 3,000,000,000
// ms, which is clamped to INT32_MAX.
int scanDurationMs(int seconds) {
    return static_cast<int>(std::min<int64_t>(int64_t{seconds} * 1000, INT32_MAX));
}

// The name field as a C string: a full 32-byte name has no terminator.
std::string nameBytes(const DeviceEntry& entry) {
    return std::string(reinterpret_cast<const char*>(entry.name), strnlen(reinterpret_cast<const char*>(entry.name),
                                                                          sizeof entry.name));
}

// Ties one of the page's lists to the diagnostic lines printed for each of its entries.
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
int showNewEntries(ScanSession& session, const KindLines& lines, const DeviceArray& copy, int shown) {
    // An empty or negative count posts nothing and leaves the shown count as it was.
    if (copy.entryCount <= 0)
        return shown;
    // Starts at shown, so each tick posts only the entries that are new since the last one: with 3
    // shown and a count of 5, rows 3 and 4 are posted.
    for (int i = shown; i < copy.entryCount; ++i) {
        const DeviceEntry& entry = copy.items[i];
        DeviceRowTexts texts = deviceRowTexts(entry);
        diagPrintf(lines.rowLine, texts.mac.utf16(), texts.groupId.utf16(), texts.deviceId.utf16());
        diagPrintf(lines.countLine, copy.entryCount, i, nameBytes(entry).c_str());
        // The lambda owns the row texts, so they outlive this copy of the array, which is freed
        // before the GUI thread runs the change.
        session.post([list = lines.list, i, texts = std::move(texts)](ScanView& view) {
            view.insertScannedRow(list, i, texts);
        });
    }
    // Posts the count only when it changed, so a quiet tick posts nothing for this kind; a smaller
    // count brings shown down with it.
    if (copy.entryCount != shown) {
        shown = copy.entryCount;
        session.post([list = lines.list, shown](ScanView& view) { view.setScannedCount(list, shown); });
    }
    return shown;
}

}  // namespace

// Takes the session by shared_ptr so it stays alive even if the page goes while the device link is
// still scanning.
int ScanDeviceThread(std::shared_ptr<ScanSession> session) {
    const int seconds = session->seconds();
    // N seconds make N + 1 rounds; a negative time makes none, so nothing
    // is asked at all (the device link would still run one round).
    if (seconds >= 0)
        IptvScanDevices(kSelectorBothKinds, scanDurationMs(seconds));
    // Posted after a negative time as well, so the buttons always come back; after a release the
    // post is dropped.
    session->post([](ScanView& view) { view.scanFinished(); });
    return 0;
}

int ScanProgressThread(std::shared_ptr<ScanSession> session) {
    const int seconds = session->seconds();
    session->post([seconds](ScanView& view) { view.setScanProgressRange(seconds); });
    int shownRx = 0;
    int shownTx = 0;
    int tick = 0;
    // The tick is posted before each pause, so N seconds show 0..N. With 2 seconds, ticks 0, 1 and
    // 2 are posted and the arrays are read three times. A negative time posts 0 and reads once.
    do {
        session->post([tick](ScanView& view) { view.setScanProgress(tick); });
        // A release ends the thread here, before this round's arrays are taken, and skips the
        // final reset of the bar.
        if (!session->pause(kTick))
            return 0;
        ++tick;
        DeviceArray rx;
        DeviceArray tx;
        // Each round reads a fresh copy of both arrays and frees it once its rows are posted.
        IptvGetDeviceArray(DeviceKindRx, &rx);
        IptvGetDeviceArray(DeviceKindTx, &tx);
        shownRx = showNewEntries(*session, kRxLines, rx, shownRx);
        shownTx = showNewEntries(*session, kTxLines, tx, shownTx);
        IptvFreeDeviceArray(&rx);
        IptvFreeDeviceArray(&tx);
    } while (tick <= seconds);
    // Puts the bar back to 0 after the last tick.
    session->post([](ScanView& view) { view.setScanProgress(0); });
    return 0;
}

ScanWorkers::ScanWorkers(QObject& context, ScanView& view) : context_(context), view_(view) {}

ScanWorkers::~ScanWorkers() { stopWorkers(false); }

// Bumps the token first so changes already queued for the old scan are dropped. The release then
// makes the progress thread's pause return at once, so its join is short.
void ScanWorkers::stopWorkers(bool waitForDiscovery) {
    token_.bump();
    if (session_)
        session_->release();
    if (progress_.joinable())
        progress_.join();
    if (!discovery_.joinable())
        return;
    // start() passes true, because two discoveries must not share the device link; the destructor
    // passes false so the page does not wait out the scan time.
    if (waitForDiscovery)
        discovery_.join();
    else
        keepUntilDone(std::move(discovery_));
}

void ScanWorkers::start(int seconds) {
    stopWorkers(true);
    // This generation is the one whose posts still reach the view; the next bump makes them stale.
    const uint64_t generation = token_.bump();
    session_ = std::make_shared<ScanSession>(context_, view_, token_, generation, seconds);
    // Each thread holds its own copy of session_, so the session lives as long as either thread.
    discovery_ = std::thread(ScanDeviceThread, session_);
    progress_ = std::thread(ScanProgressThread, session_);
}

}  // namespace kweave::scanpage
