// Runs the scan page's Update on a worker thread, so a device that does not
// answer never freezes the window: each of its values may wait seconds.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "gui_post.h"
#include "list_update.h"

namespace kweave::scanpage {

class ListUpdateWorker {
public:
    // context: the page; the result is delivered on its (GUI) thread.
    explicit ListUpdateWorker(QObject& context);
    // Stops after the exchange in progress and waits for it: no thread is
    // left behind and nothing reaches the page afterwards.
    ~ListUpdateWorker();

    ListUpdateWorker(const ListUpdateWorker&) = delete;
    ListUpdateWorker& operator=(const ListUpdateWorker&) = delete;

    // Sends rows (see sendListRows); done runs on the GUI thread with the
    // result once every value has been tried. One Update at a time: the
    // caller starts the next only after done.
    void start(ListRows rows, std::function<void(const ListSendResult&)> done);
    bool running() const { return thread_.joinable(); }

private:
    QObject& context_;
    ui::WorkerToken token_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread thread_;
};

}  // namespace kweave::scanpage
