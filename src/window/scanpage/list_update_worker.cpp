/*
 * Sends the rows with sendListRows on its own std::thread and hands the result to done through
 * ui::postToGui, tagged with the token generation taken at start; the destructor bumps the token,
 * raises the stop flag and joins.
 */
#include "list_update_worker.h"

#include <utility>

namespace kweave::scanpage {

ListUpdateWorker::ListUpdateWorker(QObject& context) : context_(context) {}

ListUpdateWorker::~ListUpdateWorker() {
    token_.bump();
    if (stop_)
        stop_->store(true);
    if (thread_.joinable())
        thread_.join();
}

void ListUpdateWorker::start(ListRows rows, std::function<void(const ListSendResult&)> done) {
    const uint64_t generation = token_.bump();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // The lambda keeps its own copy of the flag, so a later start that replaces stop_ leaves it
    // valid.
    thread_ = std::thread([this, rows = std::move(rows), done = std::move(done), stop = stop_, generation] {
        auto result = std::make_shared<ListSendResult>(sendListRows(rows, [&stop] { return !stop->load(); }));
        ui::postToGui(&context_, token_, generation, [this, result, done] {
            // The worker has nothing left to do but return.
            if (thread_.joinable())
                thread_.join();
            done(*result);
        });
    });
}

}  // namespace kweave::scanpage
