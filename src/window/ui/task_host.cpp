#include "task_host.h"

#include <utility>

#include "gui_post.h"

namespace kweave::ui {

TaskHost::~TaskHost() { joinAll(); }

void TaskHost::keepEntry(Entry entry) {
    releaseEnded();
    entries_.push_back(std::move(entry));
}

std::function<void()> TaskHost::endNotice() {
    // The host outlives every thread it keeps (it joins them before it
    // goes), so the notice may name it.
    return [this] { postToGui(this, [this] { releaseEnded(); }); };
}

void TaskHost::releaseEnded() {
    std::vector<Entry> ended;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->ended()) {
            ended.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Released here, outside the list: each waits for its thread's return.
}

int TaskHost::joinAll() {
    std::vector<Entry> entries;
    entries.swap(entries_);
    const int count = static_cast<int>(entries.size());
    entries.clear();
    return count;
}

}  // namespace kweave::ui
