// Changes posted from worker threads land on the GUI thread, and only while
// their context lives and their worker is still the current one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include <memory>
#include <thread>
#include <vector>

#include "gui_post.h"

namespace {

namespace ui = kweave::ui;

TEST(PostToGui, AppliesAWorkersChangeOnTheGuiThread) {
    QLabel label;
    std::thread::id ranOn;
    std::thread worker([&] {
        ui::postToGui(&label, [&] {
            ranOn = std::this_thread::get_id();
            label.setText("Link Up");
        });
    });
    worker.join();
    EXPECT_EQ(label.text(), "") << "nothing happens until the GUI thread runs its events";
    QCoreApplication::processEvents();
    EXPECT_EQ(label.text(), "Link Up");
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(PostToGui, KeepsTheOrderOfOneWorkersChanges) {
    QLabel label;
    std::thread worker([&] {
        for (int n = 10; n >= 0; --n)
            ui::postToGui(&label, [&label, n] { label.setText(label.text() + QString::number(n) + ' '); });
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(label.text(), "10 9 8 7 6 5 4 3 2 1 0 ");
}

TEST(PostToGui, DropsChangesOfAStoppedWorker) {
    QLabel label;
    ui::WorkerToken token;
    std::vector<QString> applied;
    const uint64_t first = token.bump();
    std::thread oldWorker([&] { ui::postToGui(&label, token, first, [&] { applied.push_back("old"); }); });
    oldWorker.join();
    const uint64_t second = token.bump();  // stopped: a new worker takes over
    std::thread newWorker([&] {
        ui::postToGui(&label, token, second, [&] { applied.push_back("new"); });
        ui::postToGui(&label, token, first, [&] { applied.push_back("old, late"); });
    });
    newWorker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, std::vector<QString>{"new"});
    EXPECT_TRUE(token.isCurrent(second));
    EXPECT_FALSE(token.isCurrent(first));
}

TEST(PostToGui, DropsChangesWhoseContextIsGone) {
    // The token lives outside the page here; the page's destruction alone
    // must drop the change.
    ui::WorkerToken token;
    const uint64_t generation = token.bump();
    auto page = std::make_unique<QLabel>();
    int runs = 0;
    std::thread worker([&, context = page.get()] {
        ui::postToGui(context, [&] { ++runs; });
        ui::postToGui(context, token, generation, [&] { ++runs; });
    });
    worker.join();
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST(PostToGui, APauseOnTheGuiThreadStillCarriesOutPostedChanges) {
    QLabel label;
    std::thread worker([&] { ui::postToGui(&label, [&] { label.setText("Unlock"); }); });
    worker.join();
    ui::pauseWithEvents(20);
    EXPECT_EQ(label.text(), "Unlock");
}

TEST(PostToGui, IgnoresEmptyArguments) {
    QLabel label;
    ui::WorkerToken token;
    ui::postToGui(nullptr, [] { FAIL() << "no context"; });
    ui::postToGui(&label, std::function<void()>{});
    ui::postToGui(&label, token, token.current(), std::function<void()>{});
    QCoreApplication::processEvents();
}

}  // namespace
