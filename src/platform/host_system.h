// Facts about the system this process runs on that tests and diagnostics
// need: whether it is Wine rather than Windows, and how many handles the
// process holds open.
#pragma once

namespace kweave::platform {

// True under Wine, which passes for Windows but does not honour every call
// alike (which address a datagram leaves from, binding a broadcast address,
// adapter names). False on Linux and on a real Windows.
bool runsUnderWine();

// Descriptors (POSIX) or handles (Windows) this process holds open, for
// checks that nothing leaks; -1 when the system will not tell.
int openHandleCount();

}  // namespace kweave::platform
