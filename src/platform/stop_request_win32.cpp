// Stop requests as the console's control events. Windows runs a control
// handler on a thread of its own, so no other thread is ever interrupted.
#include <windows.h>

#include <atomic>

#include "stop_request.h"

namespace kweave::platform {
namespace {

std::atomic<bool> gStopRaised{false};

BOOL WINAPI raiseStopFlag(DWORD) {
    // The first request raises the flag; the next one is left to the
    // default handling, which ends the process.
    return gStopRaised.exchange(true) ? FALSE : TRUE;
}

// Set by a stop request while a StopWait lives.
HANDLE gStopEvent = nullptr;

BOOL WINAPI signalStopEvent(DWORD) {
    ::SetEvent(gStopEvent);
    return TRUE;
}

}  // namespace

struct StopFlag::Previous {};

StopFlag::StopFlag() : previous_(std::make_unique<Previous>()) {
    gStopRaised.store(false);
    ::SetConsoleCtrlHandler(raiseStopFlag, TRUE);
}

StopFlag::~StopFlag() { ::SetConsoleCtrlHandler(raiseStopFlag, FALSE); }

bool StopFlag::raised() const { return gStopRaised.load(); }

struct StopWait::Previous {};

StopWait::StopWait() : previous_(std::make_unique<Previous>()) {
    gStopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(signalStopEvent, TRUE);
}

StopWait::~StopWait() {
    ::SetConsoleCtrlHandler(signalStopEvent, FALSE);
    ::CloseHandle(gStopEvent);
    gStopEvent = nullptr;
}

void StopWait::wait() { ::WaitForSingleObject(gStopEvent, INFINITE); }

bool StopWait::waitFor(std::chrono::milliseconds timeout) {
    return ::WaitForSingleObject(gStopEvent, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

}  // namespace kweave::platform
