/*
 * Manages the bearer token that a server checks requests against. loadOrCreateToken opens the
 * token file with LastLink::Refuse. When the file is not found, it creates one holding 32 random
 * bytes as 64 lowercase hex digits plus a newline. Otherwise it reads the first line, after
 * checking that the file is regular and not accessible to others. bearerMatches compares an
 * Authorization header value with the token. Failures return false with a readable reason in
 * error.
 */
#include "access_token.h"

#include <array>
#include <cstdlib>

#include "file.h"
#include "file_system.h"
#include "random_bytes.h"
#include "user_places.h"

namespace kweave::serve {
namespace {

constexpr size_t kTokenBytes = 32;
// Only one readSome of at most this many bytes is made, and the token is taken from what that call
// returns.
constexpr size_t kMaxTokenFileBytes = 4096;

bool randomHex(std::string& out, std::string& error) {
    std::array<unsigned char, kTokenBytes> bytes{};
    std::string why;
    if (!platform::fillRandom(bytes, why)) {
        error = "cannot get random bytes: " + why;
        return false;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.clear();
    // Each byte becomes two hex digits, high nibble first: 0xA7 gives "a7", so 32 bytes make a
    // 64-character token.
    for (const unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return true;
}

bool createTokenFile(const std::string& path, std::string& token, std::string& error) {
    const std::string parent = platform::parentFolder(path);
    // A folder made here holds nothing but secrets: new folders are the
    // owner's alone.
    if (platform::FileError why = platform::makeFolders(parent); why.failed()) {
        error = "cannot create " + parent + ": " + why.text();
        return false;
    }
    if (!randomHex(token, error)) return false;
    platform::OpenedFile created = platform::createNewFile(path, platform::NewFileAccess::OwnerOnly);
    if (created.error.failed()) {
        error = "cannot create the token file " + path + ": " + created.error.text();
        return false;
    }
    const std::string line = token + "\n";
    const bool written = !platform::writeAll(created.file, line).failed();
    created.file.close();
    // A partly written file is removed, so the next call creates a fresh token instead of reading
    // a truncated one.
    if (!written) {
        platform::removeFile(path);
        error = "cannot write the token file " + path;
        return false;
    }
    return true;
}

bool readTokenFile(const platform::File& file, const std::string& path, std::string& token, std::string& error) {
    const platform::FileInfo info = platform::fileInfo(file);
    // The checks use the opened handle rather than the path, so they describe the very file that
    // is then read.
    if (info.error.failed() || info.kind != platform::FileKind::Regular) {
        error = "the token file " + path + " is not a regular file";
        return false;
    }
    if (info.othersMayAccess) {
        error = "the token file " + path + " can be read or written by others; make it private (chmod 600)";
        return false;
    }
    std::string text(kMaxTokenFileBytes, '\0');
    const platform::FileRead read = platform::readSome(file, text.data(), text.size());
    if (read.error.failed()) {
        error = "cannot read the token file " + path + ": " + read.error.text();
        return false;
    }
    text.resize(read.bytes);
    // Only the first line counts, with trailing spaces and tabs stripped: "abc \r\nxyz" yields
    // "abc", while leading blanks are kept.
    const size_t end = text.find_first_of("\r\n");
    token = text.substr(0, end);
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.pop_back();
    if (token.empty()) {
        error = "the token file " + path + " holds no token";
        return false;
    }
    return true;
}

}  // namespace

bool loadOrCreateToken(const std::string& path, std::string& token, std::string& error) {
    platform::OpenedFile opened = platform::openForReading(path, platform::LastLink::Refuse);
    if (opened.error.failed()) {
        // Only NotFound leads to creating a file; any other open failure, such as access denied,
        // is reported and nothing is written.
        if (opened.error.kind == platform::FileErrorKind::NotFound) return createTokenFile(path, token, error);
        error = "cannot open the token file " + path + ": " + opened.error.text();
        return false;
    }
    return readTokenFile(opened.file, path, token, error);
}

std::string defaultTokenPath() {
    return platform::joinPath(platform::joinPath(platform::userConfigFolder(), "kweave"), "serve.token");
}

bool bearerMatches(std::string_view authorization, std::string_view token) {
    constexpr std::string_view kScheme = "bearer ";
    if (authorization.size() < kScheme.size() || token.empty()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        const char c = authorization[i];
        // The scheme is matched case-insensitively, so "Bearer " and "BEARER " both pass, but it
        // must be followed by exactly one space.
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != kScheme[i]) return false;
    }
    const std::string_view given = authorization.substr(kScheme.size());
    // Every byte of the real token is looked at whatever the given one holds.
    unsigned difference = given.size() == token.size() ? 0 : 1;
    for (size_t i = 0; i < token.size(); ++i) {
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= g ^ static_cast<unsigned char>(token[i]);
    }
    return difference == 0;
}

}  // namespace kweave::serve
