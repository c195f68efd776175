// One line per change on standard output: when, who (the remote address),
// what, and how it ended. The token never appears.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace kweave::serve {

class AuditLog {
public:
    explicit AuditLog(std::FILE* out) : out_(out) {}
    // "2026-12-15T23:30:00Z 127.0.0.1 route \"Foyer\" <- \"Stage\": 200 took"
    void write(std::string_view who, std::string_view what, int status, std::string_view result);
    // A line of the service's own ("listening on …").
    void note(std::string_view line);

private:
    std::mutex mutex_;
    std::FILE* out_;
};

}  // namespace kweave::serve
