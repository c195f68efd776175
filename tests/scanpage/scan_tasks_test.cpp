// The scan's tasks on their own, watched through a recording view.
#include <QApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "loopback.h"
#include "scan_page_harness.h"
#include "scan_tasks.h"
#include "task_host.h"

namespace kweave::test {
namespace {

using devicelist::DeviceListKind;
using devicelist::DeviceRowTexts;

// Records what reaches the view; every call must come on the GUI thread.
class RecordingView : public scanpage::ScanView {
public:
    void setScanProgressRange(int maximum) override {
        note();
        range = maximum;
    }
    void setScanProgress(int position) override {
        note();
        steps.push_back(position);
    }
    void insertScannedRow(DeviceListKind kind, int, const DeviceRowTexts& texts) override {
        note();
        (kind == DeviceListKind::Tx ? txNames : rxNames).append(texts.name);
    }
    void setScannedCount(DeviceListKind, int) override { note(); }
    void scanFinished() override {
        note();
        finished = true;
    }

    int calls = 0;
    bool offGuiThread = false;
    int range = -1;
    std::vector<int> steps;
    QStringList txNames;
    QStringList rxNames;
    bool finished = false;

private:
    void note() {
        if (std::this_thread::get_id() != guiThread_) offGuiThread = true;
        ++calls;
    }
    std::thread::id guiThread_ = std::this_thread::get_id();
};

class ScanTasksTest : public ::testing::Test {
protected:
    void TearDown() override { host_.joinAll(); }

    LoopbackLan lan_{{testDevice(DeviceKindTx, "Tx One", 2), testDevice(DeviceKindRx, "Rx One", 3)}};
    ui::TaskHost host_;
    QObject context_;
    RecordingView view_;
};

TEST_F(ScanTasksTest, ReportEveryStepOnTheGuiThread) {
    {
        scanpage::ScanTasks workers(context_, view_, &host_);
        workers.start(1);
        ASSERT_TRUE(waitUntil([&] { return view_.finished && view_.steps.size() == 3; }));
    }
    EXPECT_FALSE(view_.offGuiThread);
    EXPECT_EQ(view_.range, 1);
    EXPECT_EQ(view_.steps, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(view_.txNames, QStringList({"Tx One"}));
    EXPECT_EQ(view_.rxNames, QStringList({"Rx One"}));
}

TEST_F(ScanTasksTest, AReleasedScanChangesNothingEvenWhileItsContextLives) {
    {
        scanpage::ScanTasks workers(context_, view_, &host_);
        workers.start(1);
        // Let the first step be posted, then let go mid-scan.
        ASSERT_TRUE(waitUntil([&] { return !view_.steps.empty(); }));
    }
    const int callsAtRelease = view_.calls;
    // Discovery ran on after the release and has now ended ...
    EXPECT_EQ(host_.joinAll(), 1);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    // ... without a single change reaching the view.
    EXPECT_EQ(view_.calls, callsAtRelease);
    EXPECT_FALSE(view_.finished);
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 1u);
}

TEST_F(ScanTasksTest, AReleasedLongScanEndsAtItsNextRoundNotAtItsTypedTime) {
    {
        scanpage::ScanTasks workers(context_, view_, &host_);
        workers.start(3600);
        ASSERT_TRUE(waitUntil([&] { return lan_.sim().requestCount(kDiscoveryRequestCode) >= 1; }));
    }
    // The host's join is what the closing program waits for: an hour's scan
    // would keep it, and the device ports, for an hour.
    EXPECT_EQ(host_.joinAll(), 1);
    EXPECT_LE(lan_.sim().requestCount(kDiscoveryRequestCode), 2);
    EXPECT_EQ(copyDeviceTable(DeviceKindRx).size(), 1u);
}

TEST_F(ScanTasksTest, ANewScanDropsWhatTheEarlierOneStillHadQueued) {
    scanpage::ScanTasks workers(context_, view_, &host_);
    workers.start(-1);
    // Discovery of a negative time is over at once; its progress worker may
    // still tick. Starting again stops it, and its queued changes die.
    ASSERT_TRUE(waitUntil([&] { return view_.finished; }));
    view_ = RecordingView();
    workers.start(1);
    ASSERT_TRUE(waitUntil(
        [&] { return view_.finished && !view_.steps.empty() && view_.steps.back() == 0 && view_.steps.size() >= 3; }));
    EXPECT_EQ(view_.steps, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(view_.range, 1);
}

}  // namespace
}  // namespace kweave::test
