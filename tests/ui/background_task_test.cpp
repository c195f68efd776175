// The window's worker model: work on a thread of its own, its changes and
// its end delivered on the GUI thread, a stop the work sees, owners that
// join what they started, and a host for work that outlives its page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "background_task.h"
#include "event_wait.h"
#include "link_context.h"
#include "task_host.h"

namespace kweave::test {
namespace {

using namespace std::chrono_literals;

// Waits on the work's thread until released, without events.
void waitFor(const std::atomic<bool>& released) {
    while (!released.load()) std::this_thread::sleep_for(1ms);
}

// A page with a task, as the window's pages hold theirs.
class Page : public QObject {
public:
    // The page itself owns its task, so destroying a Page is how these tests end an owner while
    // its work runs.
    ui::BackgroundTask task{*this};
};

TEST(BackgroundTask, DeliversEachChangeAndThenItsEndOnTheGuiThreadInOrder) {
    QObject owner;
    ui::BackgroundTask task(owner);
    std::vector<int> seen;
    std::vector<std::thread::id> threads;
    bool endedSeen = false;
    // The end callback checks the count from inside, so an end delivered before the third change
    // fails the test even though the final comparison would pass.
    task.start(
        [&seen, &threads](const ui::TaskContext& context) {
            for (int step = 0; step < 3; ++step) {
                context.post([&seen, &threads, step] {
                    seen.push_back(step);
                    // Recorded for each change and later compared with the test's own thread,
                    // which is the GUI thread here.
                    threads.push_back(std::this_thread::get_id());
                });
            }
        },
        [&] {
            EXPECT_EQ(seen.size(), 3u) << "the end comes after every change";
            endedSeen = true;
        });
    // The end is delivered only through events, so right after start() the task still counts as
    // running.
    EXPECT_TRUE(task.running());
    ASSERT_TRUE(waitUntil([&] { return endedSeen; }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(task.running());
    EXPECT_TRUE(task.finished());
}

TEST(BackgroundTask, TheWorkTalksToTheLinkItWasGiven) {
    QObject owner;
    ui::BackgroundTask task(owner);
    LinkContext other;
    struct Case {
        LinkContext* given;  // null: the default link
        LinkContext* expected;
    } cases[] = {{nullptr, &defaultLinkContext()}, {&other, &other}};
    for (const Case& c : cases) {
        LinkContext* used = nullptr;
        bool ended = false;
        auto work = [&used](const ui::TaskContext&) { used = &currentLinkContext(); };
        // The same task runs both cases; the second case starts only after the first case's end
        // was delivered.
        if (c.given) task.start(*c.given, work, [&] { ended = true; });
        else task.start(work, [&] { ended = true; });
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        EXPECT_EQ(used, c.expected);
    }
}

TEST(BackgroundTask, AStopEndsThePauseDropsLaterChangesAndStillReportsTheEnd) {
    QObject owner;
    ui::BackgroundTask task(owner);
    std::atomic<bool> paused{false};
    bool pauseCompleted = true;
    int changes = 0;
    bool ended = false;
    task.start(
        [&](const ui::TaskContext& context) {
            context.post([&] { ++changes; });
            paused = true;
            // An hour-long pause cannot finish within waitUntil's 30 s limit, so false here means
            // the stop cut it short.
            pauseCompleted = context.pause(1h);
            context.post([&] { ++changes; });
        },
        [&] { ended = true; });
    // Waits for the first change and for the work to reach the pause, so the stop arrives during
    // the pause.
    ASSERT_TRUE(waitUntil([&] { return paused.load() && changes == 1; }));
    task.requestStop();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_FALSE(pauseCompleted);
    EXPECT_EQ(changes, 1) << "the change posted after the stop must not run";
}

TEST(BackgroundTask, KeepGoingFailsOnceStopIsRequested) {
    QObject owner;
    ui::BackgroundTask task(owner);
    std::atomic<bool> asked{false};
    std::atomic<bool> release{false};
    bool before = false;
    bool after = true;
    bool ended = false;
    task.start(
        [&](const ui::TaskContext& context) {
            // Taken before the stop, the callable must report true then and false after
            // requestStop, with stopRequested agreeing.
            const auto keepGoing = context.keepGoing();
            before = keepGoing();
            asked = true;
            waitFor(release);
            // after stays true if either view of the stop is missing: keepGoing still true, or
            // stopRequested still false.
            after = keepGoing() || !context.stopRequested();
        },
        [&] { ended = true; });
    waitFor(asked);
    task.requestStop();
    release = true;
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
}

TEST(BackgroundTask, AResultShowsOnceTheWorkHasEndedUnlessItWasStopped) {
    QObject owner;
    ui::BackgroundTask task(owner);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "not stopped");
        std::atomic<bool> release{false};
        bool shown = false;
        bool runningWhenShown = true;
        // The returned function runs on the GUI thread as the result; the case with a stop expects
        // it never to run.
        task.startForResult([&](const ui::TaskContext&) {
            waitFor(release);
            return std::function<void()>([&] {
                shown = true;
                runningWhenShown = task.running();
            });
        });
        if (stop) task.requestStop();
        release = true;
        ASSERT_TRUE(waitUntil([&] { return !task.running(); }));
        // The result arrives through the event queue, so it gets one more round after running()
        // turns false, before shown is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, !stop);
        if (!stop) EXPECT_FALSE(runningWhenShown) << "the result is shown after the work has ended";
    }
}

// Leaving the block destroys the page during an hour-long pause; returned being set once the
// destructor is done shows the thread was stopped and joined.
TEST(BackgroundTask, AnOwnerDestroyedWhileItsWorkRunsJoinsItAndNothingArrives) {
    std::atomic<bool> returned{false};
    std::atomic<bool> posted{false};
    int delivered = 0;
    {
        Page page;
        page.task.start(
            [&](const ui::TaskContext& context) {
                context.post([&] { ++delivered; });
                posted = true;
                context.pause(1h);
                context.post([&] { ++delivered; });
                returned = true;
            },
            [&] { ++delivered; });
        // The first change is queued, not yet delivered, when the page goes.
        waitFor(posted);
    }
    EXPECT_TRUE(returned.load()) << "the thread was joined";
    // Posted events are flushed, so zero deliveries means the queued change and the end were
    // dropped, not merely still waiting to run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// The first run ignores stops, so restarting must not block on it; if it did, release would never
// be set and the first run would give up after about 10 s.
TEST(BackgroundTask, StartingAgainLeavesTheEarlierRunToEndOnItsOwn) {
    QObject owner;
    ui::BackgroundTask task(owner);
    std::atomic<bool> release{false};
    std::atomic<bool> firstTimedOut{false};
    std::atomic<bool> firstReturned{false};
    std::vector<QString> seen;
    task.start(
        [&](const ui::TaskContext& context) {
            // Does not look at the stop: a device exchange in flight.
            for (int ms = 0; !release.load(); ++ms) {
                if (ms > 10000) {
                    firstTimedOut = true;
                    break;
                }
                std::this_thread::sleep_for(1ms);
            }
            context.post([&] { seen.push_back("first"); });
            firstReturned = true;
        },
        [&] { seen.push_back("first ended"); });
    bool secondEnded = false;
    task.start([&](const ui::TaskContext& context) { context.post([&] { seen.push_back("second"); }); },
               [&] { secondEnded = true; });
    // Reached at once: starting again did not wait for the first run.
    release = true;
    // The first run's return is awaited too, so its late post has already been made when the check
    // runs.
    ASSERT_TRUE(waitUntil([&] { return secondEnded && firstReturned.load(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(firstTimedOut.load());
    // Only the second run's change shows: the first run's late change and its end are dropped once
    // it has been replaced.
    EXPECT_EQ(seen, std::vector<QString>{"second"});
}

TEST(TaskHost, KeepsHandedOverWorkUntilItEndsAndTheOwnerHearsNothingOfIt) {
    ui::TaskHost host;
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
    int delivered = 0;
    {
        Page page;
        page.task.start(
            [&](const ui::TaskContext& context) {
                waitFor(release);
                context.post([&] { ++delivered; });
                returned = true;
            },
            [&] { ++delivered; });
        // handOver moves the running work to the host; the page then owns nothing that is running,
        // so its destruction does not wait.
        page.task.handOver(host);
        EXPECT_FALSE(page.task.running());
    }
    EXPECT_EQ(host.kept(), 1);
    EXPECT_FALSE(returned.load()) << "handing over waits for nothing";
    release = true;
    // joinAll waits for the released work and reports how many it joined, here the single one
    // handed over.
    EXPECT_EQ(host.joinAll(), 1);
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(host.kept(), 0);
    QCoreApplication::processEvents();
    // Neither the change the work posted after its release nor its end reaches anyone.
    EXPECT_EQ(delivered, 0);
}

TEST(TaskHost, ReleasesKeptWorkOnceItHasEnded) {
    ui::TaskHost host;
    QObject owner;
    ui::BackgroundTask task(owner);
    std::atomic<bool> release{false};
    task.start([&](const ui::TaskContext&) { waitFor(release); });
    task.handOver(host);
    release = true;
    EXPECT_TRUE(waitUntil([&] { return host.kept() == 0; }));
}

// A job with a thread of its own, as a firmware upload has.
class Job {
public:
    // ended_ is declared before thread_, so it exists before the thread can set it; the destructor
    // joins the thread.
    explicit Job(std::atomic<bool>& release)
        : thread_([this, &release] {
              waitFor(release);
              ended_ = true;
          }) {}
    ~Job() { thread_.join(); }
    bool ended() const { return ended_.load(); }

private:
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

TEST(TaskHost, KeepsAJobOfItsOwnUntilItEnds) {
    ui::TaskHost host;
    std::atomic<bool> release{false};
    // release2 starts true, so the second job may already have ended when kept() and joinAll()
    // look, hence the lower bounds of one.
    std::atomic<bool> release2{true};
    host.keep(std::make_unique<Job>(release));
    host.keep(std::make_unique<Job>(release2));
    EXPECT_GE(host.kept(), 1);
    release = true;
    EXPECT_GE(host.joinAll(), 1);
    EXPECT_EQ(host.kept(), 0);
}

}  // namespace
}  // namespace kweave::test
