/*
 * Reads a whole import source into memory under a size cap, then picks the parser by its first
 * significant character: JSON gives exactly one mode, XML gives one mode per element under the
 * root. prepareImport runs on what was read: an optional rename, then name and row checks and a
 * duplicate-name check across the imported set. Every failure comes back as one text in error,
 * naming the source or the mode.
 */
#include "mode_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mode_check.h"
#include "mode_json.h"
#include "mode_store.h"

namespace kweave::fleet {
namespace {

// Far beyond any mode file (a mode of 250 devices is about 20 KiB).
constexpr size_t kMaxImportBytes = 16 * 1024 * 1024;

// Appends chunk by chunk; standard input is read but never closed. The cap is checked before each
// append, so exactly 16 MiB passes: with 16 MiB minus 10 bytes held and a 65536-byte chunk
// arriving, the sum exceeds the cap and reading stops.
bool readAll(const std::string& source, std::string& bytes, std::string& error) {
    const bool standardInput = source == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(source.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + source + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t n = 0;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + n > kMaxImportBytes) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, n);
    }
    // errno is taken before fclose, which could overwrite it.
    const bool readError = std::ferror(file) != 0;
    const int readErrno = errno;
    if (!standardInput) std::fclose(file);
    // An oversized source is reported as too large even if a read error also happened.
    if (tooLarge) {
        error = source + " is larger than 16 MiB; it is not a mode";
        return false;
    }
    if (readError) {
        error = "cannot read " + source + ": " + std::strerror(readErrno);
        return false;
    }
    return true;
}

// Returns '\0' for empty or all-blank input, which matches neither '{' nor '<' and so ends in the
// "neither" error.
char firstSignificant(const std::string& bytes) {
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) ++i;
    return i < bytes.size() ? bytes[i] : '\0';
}

}  // namespace

bool readImportFile(const std::string& source, std::vector<Mode>& modes, std::string& error) {
    std::string bytes;
    if (!readAll(source, bytes, error)) return false;
    const char first = firstSignificant(bytes);
    std::string reason;
    if (first == '{') {
        Mode mode;
        if (!parseModeJson(bytes, mode, reason)) {
            error = source + " is not a mode in JSON: " + reason;
            return false;
        }
        // Replaces anything modes held with the one parsed mode.
        modes = {mode};
        return true;
    }
    if (first == '<') {
        if (!readModeDocument(bytes, modes, reason)) {
            error = source + " is not a mode file: " + reason;
            return false;
        }
        // A well-formed document whose root has no element children is refused here, not in the
        // parser.
        if (modes.empty()) {
            error = source + " holds no modes";
            return false;
        }
        return true;
    }
    error = source + " is neither a mode in JSON (kweave mode export NAME --json) nor a mode file";
    return false;
}

// An empty newName keeps the names as read. Each mode is compared only with the ones before it, so
// for modes A, B, A the error comes at the third.
bool prepareImport(const std::string& newName, std::vector<Mode>& modes, std::string& error) {
    if (!newName.empty()) {
        if (modes.size() != 1) {
            error = "--name renames one mode, and the file holds " + std::to_string(modes.size());
            return false;
        }
        modes[0].name = newName;
    }
    for (size_t i = 0; i < modes.size(); ++i) {
        // A name error is passed on as checkModeName wrote it; a row error is prefixed with the
        // mode's name.
        if (!checkModeName(modes[i].name, error)) return false;
        if (!checkModeRows(modes[i], error)) {
            error = "mode \"" + modes[i].name + "\", " + error;
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (modes[j].name == modes[i].name) {
                error = "two modes are named \"" + modes[i].name + "\"";
                return false;
            }
        }
    }
    return true;
}

}  // namespace kweave::fleet
