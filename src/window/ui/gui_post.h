// Worker threads never touch widgets: they post each change to the GUI
// thread. A posted change is dropped when its context object is gone by the
// time it would run. BackgroundTask posts through here.
#pragma once

#include <QObject>

#include <functional>

namespace kweave::ui {

// Runs change on context's thread (the GUI thread for widgets), queued,
// unless context has been destroyed by then. Callable from any thread, as
// long as context is alive when it is called.
void postToGui(QObject* context, std::function<void()> change);

}  // namespace kweave::ui
