/*
 * Writes audit lines and the service's own lines to one stream. A mutex serializes each write, and
 * a flush follows each one, so lines from concurrent requests do not mix and are seen at once.
 */
#include "audit_log.h"

#include "device_name.h"
#include "time_text.h"

namespace kweave::serve {

void AuditLog::write(std::string_view who, std::string_view what, int status, std::string_view result) {
    // Names come from callers and devices: one line each, whatever they hold.
    const std::string line = fleet::utcTimestamp() + " " + fleet::singleLine(who) + " " + fleet::singleLine(what) +
                             ": " + std::to_string(status) + " " + fleet::singleLine(result) + "\n";
    // The line is built before the lock is taken, so only the output itself is serialized.
    std::lock_guard lock(mutex_);
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

void AuditLog::note(std::string_view line) {
    std::lock_guard lock(mutex_);
    // %.*s prints exactly line.size() bytes, so the view needs no terminating NUL.
    std::fprintf(out_, "kweave serve: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(out_);
}

}  // namespace kweave::serve
