#include "access_token.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kweave::serve {
namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kMaxTokenFileBytes = 4096;

bool randomHex(std::string& out, std::string& error) {
    std::array<unsigned char, kTokenBytes> bytes{};
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot get random bytes: ") + std::strerror(errno);
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.clear();
    for (const unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return true;
}

bool createTokenFile(const std::string& path, std::string& token, std::string& error) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        // A folder made here holds nothing but secrets: the owner's alone.
        if (std::filesystem::create_directories(parent, ec))
            std::filesystem::permissions(parent, std::filesystem::perms::owner_all, ec);
        if (ec) {
            error = "cannot create " + parent.string() + ": " + ec.message();
            return false;
        }
    }
    if (!randomHex(token, error)) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create the token file " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = token + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(path.c_str());
        error = "cannot write the token file " + path;
        return false;
    }
    return true;
}

bool readTokenFile(int fd, const std::string& path, std::string& token, std::string& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the token file " + path + " is not a regular file";
        return false;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "the token file " + path + " can be read or written by others; make it private (chmod 600)";
        return false;
    }
    std::string text(kMaxTokenFileBytes, '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    if (got < 0) {
        error = "cannot read the token file " + path + ": " + std::strerror(errno);
        return false;
    }
    text.resize(static_cast<size_t>(got));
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return createTokenFile(path, token, error);
        error = "cannot open the token file " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = readTokenFile(fd, path, token, error);
    ::close(fd);
    return ok;
}

std::string defaultTokenPath() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/kweave/serve.token";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.config/kweave/serve.token";
}

bool bearerMatches(std::string_view authorization, std::string_view token) {
    constexpr std::string_view kScheme = "bearer ";
    if (authorization.size() < kScheme.size() || token.empty()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        const char c = authorization[i];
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
