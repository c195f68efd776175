#include "gui_post.h"

#include <QMetaObject>

#include <mutex>
#include <utility>

namespace kweave::ui {
namespace {

// Qt's event queue orders a post before its delivery, but it is built without
// the thread sanitizer's instrumentation, which then takes the change's
// captures for a race. Posting under this mutex and passing through it before
// running makes the order visible: everything the worker wrote before posting,
// the queued call's own allocation included, happens before the change runs.
std::mutex& postMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void postToGui(QObject* context, std::function<void()> change) {
    if (!context || !change) return;
    // A queued call on the context object: Qt discards it if the object is
    // destroyed before the event is delivered.
    std::lock_guard lock(postMutex());
    QMetaObject::invokeMethod(
        context,
        [change = std::move(change)]() {
            { std::lock_guard delivered(postMutex()); }
            change();
        },
        Qt::QueuedConnection);
}

}  // namespace kweave::ui
