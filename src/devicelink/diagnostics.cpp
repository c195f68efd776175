/*
 * Formats printf-style diagnostic text itself, one conversion at a time, and hands each finished
 * string to a channel's sink under that channel's lock. formatDiagnostic walks the format string.
 * readConversion rebuilds each conversion spec, taking '*' widths from the arguments, and
 * appendInteger and appendFormatted pull the argument with the matching type and render it through
 * snprintf. The process-wide channel is created on first use with a standard-output sink. Setting
 * a sink also updates the channel's atomic enabled flag, so channelPrintf can skip all formatting,
 * without locking, when no sink is set.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

#include "utf8.h"

namespace kweave {
namespace {

// snprintf returns the full length it needs, so output up to 127 characters fits the stack buffer.
// Longer output is formatted again into an exact-size string: a 300-character %s gives n = 300, a
// 301-byte buffer, and 300 bytes appended. A negative n appends nothing.
template <typename T>
void appendFormatted(std::string& out, const std::string& conversion, T value) {
    char small[128];
    const int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), conversion.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

// Copies one conversion's flags, width, precision and length into conversion,
// resolving '*' from the arguments. Returns the position of the conversion
// character.
const char* readConversion(const char* p, std::string& conversion, std::string& length, va_list& args) {
    // The caller has already stepped past '%'. For "%-*ld" with argument 8, conversion becomes
    // "%-8", length becomes "l", and the returned pointer is at 'd'.
    conversion.assign(1, '%');
    while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) conversion += *p++;
    if (*p == '*') {
        conversion += std::to_string(va_arg(args, int));
        ++p;
    }
    while (*p >= '0' && *p <= '9') conversion += *p++;
    if (*p == '.') {
        conversion += *p++;
        if (*p == '*') {
            conversion += std::to_string(va_arg(args, int));
            ++p;
        }
        while (*p >= '0' && *p <= '9') conversion += *p++;
    }
    // The length modifier is kept apart from conversion so that callers can choose the va_arg type
    // from it before appending it back.
    length.clear();
    while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) length += *p++;
    return p;
}

// Types narrower than int reach varargs promoted to int, so "h" and "hh" read an int and leave the
// narrowing to snprintf. "z" and "t" read long or unsigned long.
void appendInteger(std::string& out, std::string conversion, const std::string& length, char conv, va_list& args) {
    const bool isSigned = conv == 'd' || conv == 'i';
    conversion += length;
    conversion += conv;
    if (length == "ll" || length == "q" || length == "j") {
        if (isSigned) appendFormatted(out, conversion, va_arg(args, long long));
        else appendFormatted(out, conversion, va_arg(args, unsigned long long));
    } else if (length == "l" || length == "z" || length == "t") {
        if (isSigned) appendFormatted(out, conversion, va_arg(args, long));
        else appendFormatted(out, conversion, va_arg(args, unsigned long));
    } else {
        if (isSigned) appendFormatted(out, conversion, va_arg(args, int));
        else appendFormatted(out, conversion, va_arg(args, unsigned int));
    }
}

std::string formatDiagnostic(const char* format, va_list& args) {
    std::string out;
    std::string conversion;
    std::string length;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        // Handled before readConversion so that "%%" consumes no argument.
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        p = readConversion(p + 1, conversion, length, args);
        const char conv = *p;
        // A format that ends inside a spec, such as a trailing "%-5", ends the output there and
        // drops the partial spec.
        if (conv == '\0') break;
        switch (conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X': appendInteger(out, conversion, length, conv, args); break;
            // A char passed through varargs arrives promoted to int.
            case 'c': appendFormatted(out, conversion + 'c', va_arg(args, int)); break;
            case 's': {
                const char* text = va_arg(args, const char*);
                appendFormatted(out, conversion + 's', text != nullptr ? text : "(null)");
                break;
            }
            case 'S': {
                const auto* wide = va_arg(args, const char16_t*);
                // Width and precision apply to the converted UTF-8 bytes, because the text is
                // printed with %s.
                const std::string utf8 = wide != nullptr ? utf16ToUtf8(wide) : std::string("(null)");
                appendFormatted(out, conversion + 's', utf8.c_str());
                break;
            }
            case 'p': appendFormatted(out, conversion + 'p', va_arg(args, void*)); break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                // 'L' is added back here because the length modifier is not part of conversion.
                if (length == "L") appendFormatted(out, conversion + 'L' + conv, va_arg(args, long double));
                else appendFormatted(out, conversion + conv, va_arg(args, double));
                break;
            default:  // unknown or %n: written as it stands, no argument taken
                out += conversion + length + conv;
                break;
        }
    }
    return out;
}

}  // namespace

DiagnosticChannel& processDiagnostics() {
    // Never destroyed: threads may still print while the program exits.
    static DiagnosticChannel& channel = *[] {
        DiagnosticChannel* standardOutput = new DiagnosticChannel;
        setChannelSink(*standardOutput, [](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        });
        return standardOutput;
    }();
    return channel;
}

void setChannelSink(DiagnosticChannel& channel, DiagnosticSink sink) {
    std::lock_guard lock(channel.mutex);
    channel.sink = std::move(sink);
    // enabled mirrors whether sink holds a callable, so a null sink switches the channel off.
    channel.enabled.store(static_cast<bool>(channel.sink), std::memory_order_relaxed);
}

void channelPrintf(DiagnosticChannel& channel, const char* format, va_list args) {
    // Every exchange writes lines; with diagnostics off none is formatted.
    if (!channel.enabled.load(std::memory_order_relaxed)) return;
    va_list copy;
    va_copy(copy, args);
    // Formatting works on a copy and is done before the lock is taken, so the lock covers only the
    // sink call.
    const std::string text = formatDiagnostic(format, copy);
    va_end(copy);
    std::lock_guard lock(channel.mutex);
    // The sink is checked again under the lock, because another thread may clear it between the
    // enabled check and here.
    if (channel.sink) channel.sink(text);
}

void setDiagnosticSink(DiagnosticSink sink) { setChannelSink(processDiagnostics(), std::move(sink)); }

void setDiagnosticStream(std::FILE* stream) {
    if (stream == nullptr) {
        setDiagnosticsOff();
        return;
    }
    // The stream is captured as a raw FILE pointer, so it must stay open for as long as this sink
    // is set.
    setDiagnosticSink([stream](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
    });
}

void setDiagnosticsOff() { setDiagnosticSink(nullptr); }

void diagPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    channelPrintf(processDiagnostics(), format, args);
    va_end(args);
}

}  // namespace kweave
