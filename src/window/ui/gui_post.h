// Worker threads never touch widgets: they post each change to the GUI
// thread. A posted change is dropped when its context object is gone, and,
// with a token, when the worker that posted it has been stopped since.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

namespace kweave::ui {

// A generation counter a page keeps per worker slot. A worker remembers the
// generation it was started with; stopping the worker bumps the token, so
// every change the stopped worker posted, or posts later, is dropped.
// The token must live as long as the context object its changes are posted to.
class WorkerToken {
public:
    uint64_t current() const { return generation_.load(); }
    // Starts a new generation and returns it.
    uint64_t bump() { return ++generation_; }
    bool isCurrent(uint64_t generation) const { return generation_.load() == generation; }

private:
    std::atomic<uint64_t> generation_{0};
};

// Runs change on context's thread (the GUI thread for widgets), queued,
// unless context has been destroyed by then. Callable from any thread.
void postToGui(QObject* context, std::function<void()> change);

// The same, and the change runs only if generation is still token's current
// one when it is delivered.
void postToGui(QObject* context, const WorkerToken& token, uint64_t generation,
               std::function<void()> change);

// Waits about ms milliseconds on the GUI thread while events keep flowing,
// so changes posted by a worker being stopped can still be carried out.
void pauseWithEvents(int ms);

}  // namespace kweave::ui
