/*
 * Builds request values in a fixed buffer, sends each command through a replaceable exchange
 * function, and decodes replies with the query helpers. Values records overflow instead of
 * truncating, and run refuses any request that overflowed. exchange clears a per-thread refusal
 * status that queryStatusBytes sets on a nonzero status byte, and IptvLastRefusalStatus reads it
 * back. The helpers return 0 or -1 and write their outputs only after the decode has read all it
 * needs.
 */
#include "command_ops.h"

#include <atomic>
#include <cstring>

namespace kweave::commands {

bool Values::reserve(int count) {
    // Once set, overflowed stays set, so later appends do nothing. Comparing against
    // kMaxInlineValues - size_ avoids adding to size_. Example: with 62 bytes laid, be32 asks for
    // 4, 4 > 2, and the whole value is refused.
    if (overflowed_ || count < 0 || count > kMaxInlineValues - size_) {
        overflowed_ = true;
        return false;
    }
    return true;
}

Values& Values::u8(int value) {
    if (reserve(1)) bytes_[size_++] = static_cast<uint8_t>(value);
    return *this;
}

Values& Values::be16(int value) {
    if (reserve(2)) {
        bytes_[size_++] = static_cast<uint8_t>(value >> 8);
        bytes_[size_++] = static_cast<uint8_t>(value);
    }
    return *this;
}

Values& Values::be32(uint32_t value) {
    if (reserve(4)) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes_[size_++] = static_cast<uint8_t>(value >> shift);
    }
    return *this;
}

Values& Values::bytes(const uint8_t* data, int count) {
    // A null source with bytes to copy marks the list failed, so the request is refused rather
    // than sent short.
    if (data == nullptr && count > 0) overflowed_ = true;
    // A count of 0 reserves and copies nothing, so a null pointer is accepted then.
    if (reserve(count) && count > 0) {
        std::memcpy(bytes_ + size_, data, static_cast<size_t>(count));
        size_ += count;
    }
    return *this;
}

Values noValue(const Target& target) {
    Values values;
    // By MAC the MAC alone is the payload; by IP an empty request still carries one zero byte.
    if (target.mac == nullptr) values.u8(0);
    return values;
}

namespace {

// By IP the values go as they are; by MAC they are copied behind the six MAC bytes into a stack
// buffer and sent over UDP. Either way the reply code awaited is code + 1.
int networkExchange(const Target& target, int code, const uint8_t* values, int length, CommandReply* reply) {
    const bool tx = target.family == Family::Tx;
    CommandRequest request;
    request.code = code;
    if (target.mac == nullptr) {
        request.payload = values;
        request.payloadLength = length;
        return (tx ? TxExchangeByIp : RxExchangeByIp)(target.address, &request, reply, code + 1);
    }
    // The stack buffer holds at most kMaxInlineValues bytes after the MAC, so longer or negative
    // lengths fail here; by IP this limit does not apply, which lets a blob's larger payload go
    // out.
    if (length < 0 || length > kMaxInlineValues) return -1;
    uint8_t payload[kMacSize + kMaxInlineValues];
    std::memcpy(payload, target.mac, kMacSize);
    if (length > 0) std::memcpy(payload + kMacSize, values, static_cast<size_t>(length));
    request.payload = payload;
    request.payloadLength = kMacSize + length;
    return (tx ? TxExchangeByMac : RxExchangeByMac)(target.address, &request, reply, code + 1, SocketUdp);
}

// Atomic so that every thread sees a replacement; relaxed order, as the header asks that it be set
// before any command runs.
std::atomic<ExchangeFunction> exchangeFunction{networkExchange};

// Per thread, like errno: the operations keep returning 0 or -1, and a
// caller that wants to tell a refusal from silence asks right after.
thread_local int lastRefusal = 0;

}  // namespace

void noteRefusal(uint8_t status) { lastRefusal = status; }

void setExchangeFunction(ExchangeFunction function) {
    // Null restores the network exchange, so exchange never loads a null pointer.
    exchangeFunction.store(function != nullptr ? function : networkExchange, std::memory_order_relaxed);
}

int exchange(const Target& target, int code, const uint8_t* values, int length, CommandReply* reply) {
    // Cleared before each command, so a refusal read afterwards belongs to this command on this
    // thread.
    lastRefusal = 0;
    return exchangeFunction.load(std::memory_order_relaxed)(target, code, values, length, reply);
}

int set(const Target& target, int code, const Values& values) {
    // The decoder accepts any reply, so success means only that an answer with code + 1 came back.
    return run(target, code, values, [](ReplyReader&) { return true; });
}

int act(const Target& target, int code) { return set(target, code, noValue(target)); }

int queryByte(const Target& target, int code, int at, int* out) {
    return query(target, code, [&](ReplyReader& r) {
        uint8_t value = 0;
        // A reply too short for the offset or the byte fails the decode and leaves out untouched.
        if (!r.seek(at) || !r.fetch8(&value)) return false;
        *out = value;
        return true;
    });
}

int queryByte(const Target& target, int code, int at, uint16_t* out) {
    int value = 0;
    // Goes through the int version, so the 16-bit output is written only on success; a byte always
    // fits.
    if (queryByte(target, code, at, &value) != 0) return -1;
    *out = static_cast<uint16_t>(value);
    return 0;
}

int queryFlag(const Target& target, int code, int at, int* out) {
    int value = 0;
    // Any nonzero byte counts as on; a reported 2 gives 1.
    if (queryByte(target, code, at, &value) != 0) return -1;
    *out = value != 0 ? 1 : 0;
    return 0;
}

int queryBe16(const Target& target, int code, int at, uint16_t* out) {
    return query(target, code, [&](ReplyReader& r) {
        uint16_t value = 0;
        if (!r.seek(at) || !r.fetchBe16(&value)) return false;
        *out = value;
        return true;
    });
}

int queryBe32(const Target& target, int code, int at, int* out) {
    return query(target, code, [&](ReplyReader& r) {
        uint32_t value = 0;
        if (!r.seek(at) || !r.fetchBe32(&value)) return false;
        *out = static_cast<int>(value);
        return true;
    });
}

int queryBytes(const Target& target, int code, int at, int count, uint8_t* out) {
    return query(target, code, [&](ReplyReader& r) {
        const uint8_t* view = nullptr;
        // fetchView fails when fewer than count bytes remain after at, before anything is copied
        // into out.
        if (!r.seek(at) || !r.fetchView(&view, count)) return false;
        std::memcpy(out, view, static_cast<size_t>(count));
        return true;
    });
}

int queryStatusBytes(const Target& target, int code, int count, uint8_t* out) {
    return query(target, code, [&](ReplyReader& r) {
        uint8_t status = 0;
        const uint8_t* view = nullptr;
        if (!r.fetch8(&status)) return false;
        // A nonzero status is a refusal: it is recorded for IptvLastRefusalStatus and the command
        // fails with out untouched.
        if (status != 0) {
            noteRefusal(status);
            return false;
        }
        // The data follows the status byte directly, at offset 1.
        if (!r.fetchView(&view, count)) return false;
        std::memcpy(out, view, static_cast<size_t>(count));
        return true;
    });
}

}  // namespace kweave::commands

// The calling thread's status from its last command; 0 when that command was not refused.
int IptvLastRefusalStatus() { return kweave::commands::lastRefusal; }
