#include "gui_post.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <utility>

namespace kweave::ui {

void postToGui(QObject* context, std::function<void()> change) {
    if (!context || !change)
        return;
    // A queued call on the context object: Qt discards it if the object is
    // destroyed before the event is delivered.
    QMetaObject::invokeMethod(context, std::move(change), Qt::QueuedConnection);
}

void postToGui(QObject* context, const WorkerToken& token, uint64_t generation,
               std::function<void()> change) {
    if (!change)
        return;
    // The token belongs to the context object, so it is alive whenever the
    // call is delivered.
    postToGui(context, [&token, generation, change = std::move(change)]() {
        if (token.isCurrent(generation))
            change();
    });
}

void pauseWithEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms < 0 ? 0 : ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace kweave::ui
