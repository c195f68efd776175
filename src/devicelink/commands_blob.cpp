// Blobs: a 4-byte length and that many bytes, in either direction. A read
// hands the caller a buffer of its own, released with IptvFreeBlob.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "command_ops.h"

using namespace kweave::commands;
using kweave::ReplyReader;

namespace {

constexpr int kSetBlobCode = 498;
constexpr int kGetBlobCode = 500;
constexpr int kLengthSize = 4;

int setBlob(const Target& target, const uint8_t* data, int length) {
    if (length < 0) return -1;
    if (data == nullptr || length == 0) return 0;
    if (length > INT32_MAX - kLengthSize) return -1;  // the payload size would not fit an int
    auto* payload = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + kLengthSize));
    if (payload == nullptr) return -1;
    const auto n = static_cast<uint32_t>(length);
    const uint8_t prefix[kLengthSize] = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                                         static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    std::memcpy(payload, prefix, kLengthSize);
    std::memcpy(payload + kLengthSize, data, static_cast<size_t>(length));
    const int result = run(target, kSetBlobCode, payload, length + kLengthSize, [](ReplyReader&) { return true; });
    std::free(payload);
    return result;
}

// The caller's buffer and length are set on every path: null and 0 unless a
// non-empty blob arrived whole.
int getBlob(const Target& target, uint8_t** data, int* length) {
    *data = nullptr;
    *length = 0;
    uint8_t* copy = nullptr;
    int copyLength = 0;
    const int result = query(target, kGetBlobCode, [&](ReplyReader& r) {
        uint32_t n = 0;
        const uint8_t* view = nullptr;
        if (!r.fetchBe32(&n) || n > static_cast<uint32_t>(r.remaining())) return false;
        if (n == 0) return true;
        if (!r.fetchView(&view, static_cast<int>(n))) return false;
        copy = static_cast<uint8_t*>(std::malloc(n));
        if (copy == nullptr) return false;
        std::memcpy(copy, view, n);
        copyLength = static_cast<int>(n);
        return true;
    });
    if (result == 0 && copy != nullptr) {
        *data = copy;
        *length = copyLength;
    }
    return result;
}

}  // namespace

int IptvTxSetBlob(const uint8_t a[4], const uint8_t* data, int length) {
    return setBlob(byIp(Family::Tx, a), data, length);
}
int IptvRxSetBlob(const uint8_t a[4], const uint8_t* data, int length) {
    return setBlob(byIp(Family::Rx, a), data, length);
}
int IptvTxGetBlob(const uint8_t a[4], uint8_t** data, int* length) {
    return getBlob(byIp(Family::Tx, a), data, length);
}
int IptvRxGetBlob(const uint8_t a[4], uint8_t** data, int* length) {
    return getBlob(byIp(Family::Rx, a), data, length);
}

void IptvFreeBlob(uint8_t* data) { std::free(data); }
