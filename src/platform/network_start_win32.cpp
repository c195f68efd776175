// Winsock must be started before the first socket, once per process.
#include <winsock2.h>

#include <mutex>

#include "network_start.h"
#include "win32_socket_errors.h"

namespace kweave::platform {
namespace {

// Guards the three fields below, so that concurrent first calls run WSAStartup only once.
std::mutex startMutex;
bool started = false;
// Kept after a failed start, so every later startNetwork returns it without trying again.
NetError startError;

}  // namespace

NetError startNetwork() {
    std::lock_guard lock(startMutex);
    if (started || startError.failed()) return startError;
    WSADATA data{};
    const int result = ::WSAStartup(MAKEWORD(2, 2), &data);
    if (result != 0) {
        startError = win32::errorFrom(result);
        // When the code maps to no failing kind, Other is stored so that a failure is never kept
        // as success.
        if (!startError.failed()) startError = {NetErrorKind::Other, result};
        return startError;
    }
    started = true;
    return {};
}

void stopNetwork() {
    std::lock_guard lock(startMutex);
    if (!started) return;
    ::WSACleanup();
    // Cleared so that a later startNetwork starts Winsock again.
    started = false;
}

}  // namespace kweave::platform
