// The diagnostic lines of the device link and the pages: printf-style, one
// lock, flushed after every line. The sink is settable so a command-line
// front end can keep stdout for its own output.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>

namespace kweave {

using DiagnosticSink = std::function<void(std::string_view text)>;

// Where one set of diagnostic lines goes. The process has one (the pages and
// the default device link write there); another device link context may
// carry its own.
struct DiagnosticChannel {
    std::mutex mutex;
    DiagnosticSink sink;
    std::atomic<bool> enabled{false};  // whether sink is set, read without the lock
};

// The process's channel; its sink starts as standard output.
DiagnosticChannel& processDiagnostics();

void setChannelSink(DiagnosticChannel& channel, DiagnosticSink sink);
void channelPrintf(DiagnosticChannel& channel, const char* format, va_list args);

// Default: standard output.
void setDiagnosticSink(DiagnosticSink sink);
void setDiagnosticStream(std::FILE* stream);  // nullptr switches diagnostics off
void setDiagnosticsOff();

// printf conversions, except that %S takes UTF-16 text (const char16_t*,
// zero-terminated), which is written as UTF-8.
void diagPrintf(const char* format, ...) __attribute__((format(printf, 1, 0)));

}  // namespace kweave
