// Stop requests as the console's control events. Windows runs a control
// handler on a thread of its own, so no other thread is ever interrupted.
#include <windows.h>

#include <atomic>
#include <thread>

#include "stop_request.h"

namespace kweave::platform {
namespace {

std::atomic<bool> gStopRaised{false};
std::atomic<bool> gStopFlagLives{false};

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
    gStopFlagLives.store(true);
}

StopFlag::~StopFlag() {
    gStopFlagLives.store(false);
    ::SetConsoleCtrlHandler(raiseStopFlag, FALSE);
}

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

void deliverStopRequest() {
    // As the console does: the handlers run on a thread of their own, the
    // last one installed first; when none takes the request, the process
    // ends. (GenerateConsoleCtrlEvent would reach every process on the
    // console.)
    std::thread([] {
        BOOL handled = FALSE;
        if (gStopEvent != nullptr) handled = signalStopEvent(CTRL_C_EVENT);
        if (!handled && gStopFlagLives.load()) handled = raiseStopFlag(CTRL_C_EVENT);
        if (!handled) ::ExitProcess(STATUS_CONTROL_C_EXIT);
    }).join();
}

}  // namespace kweave::platform
