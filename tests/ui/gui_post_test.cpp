// Changes posted from worker threads land on the GUI thread, and only while
// their context lives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include <memory>
#include <thread>

#include "gui_post.h"

namespace {

namespace ui = kweave::ui;

// The post is made from the worker, but the callable must run only when the test thread processes
// its events.
TEST(PostToGui, AppliesAWorkersChangeOnTheGuiThread) {
    QLabel label;
    std::thread::id ranOn;
    std::thread worker([&] {
        ui::postToGui(&label, [&] {
            ranOn = std::this_thread::get_id();
            label.setText("Link Up");
        });
    });
    // Joining first ensures the post has been made before the label is read, so an empty text here
    // shows the change is queued and not yet applied.
    worker.join();
    EXPECT_EQ(label.text(), "") << "nothing happens until the GUI thread runs its events";
    QCoreApplication::processEvents();
    EXPECT_EQ(label.text(), "Link Up");
    // The thread id recorded inside the callable must match the test thread, which is the one
    // running the event loop.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(PostToGui, KeepsTheOrderOfOneWorkersChanges) {
    QLabel label;
    std::thread worker([&] {
        // Counting down makes any reordering show up in the concatenated text, which must read 10
        // down to 0.
        for (int n = 10; n >= 0; --n)
            ui::postToGui(&label, [&label, n] { label.setText(label.text() + QString::number(n) + ' '); });
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(label.text(), "10 9 8 7 6 5 4 3 2 1 0 ");
}

TEST(PostToGui, DropsChangesWhoseContextIsGone) {
    auto page = std::make_unique<QLabel>();
    int runs = 0;
    std::thread worker([&, context = page.get()] { ui::postToGui(context, [&] { ++runs; }); });
    worker.join();
    // The label is destroyed after the post but before events run, so the queued callable has no
    // living context.
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

// This passes if processing events neither runs the callable nor crashes, whether the context is
// null or the function is empty.
TEST(PostToGui, IgnoresEmptyArguments) {
    QLabel label;
    ui::postToGui(nullptr, [] { FAIL() << "no context"; });
    ui::postToGui(&label, std::function<void()>{});
    QCoreApplication::processEvents();
}

}  // namespace
