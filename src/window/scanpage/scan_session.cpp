#include "scan_session.h"

#include <utility>

namespace kweave::scanpage {

ScanSession::ScanSession(QObject& context, ScanView& view, const ui::WorkerToken& token, uint64_t generation,
                         int seconds)
    : context_(&context), view_(&view), token_(&token), generation_(generation), seconds_(seconds) {}

void ScanSession::post(std::function<void(ScanView&)> change) {
    std::lock_guard lock(mutex_);
    if (released_)
        return;
    // Posting only queues, so holding the lock here cannot block the GUI
    // thread for long; holding it is what keeps the page alive meanwhile.
    ui::postToGui(context_, *token_, generation_, [view = view_, change = std::move(change)] { change(*view); });
}

bool ScanSession::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return released_; });
}

void ScanSession::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    wake_.notify_all();
}

bool ScanSession::released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

}  // namespace kweave::scanpage
