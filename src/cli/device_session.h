// The device link for the length of one command: override applied, reply
// ports open, diagnostics on the caller's err stream only with --verbose.
#pragma once

#include <cstdio>

namespace kweave::cli {

class DeviceSession {
public:
    DeviceSession() = default;
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // Applies the override, starts the transport and the reply parsers.
    // Returns 0, or the exit code after printing why: 2 for a malformed
    // override (nothing is sent then), 1 when the reply ports are taken.
    int open(bool verbose, std::FILE* err);

private:
    bool transportStarted_ = false;
    bool diagnosticsSet_ = false;
};

}  // namespace kweave::cli
