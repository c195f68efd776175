// Running one device command: lay out the request, run the family's
// exchange, decode the reply through a bounded reader, release the payload.
// The operations in commands_*.cpp are one line each over these shapes.
#pragma once

#include <cstdint>

#include "devicelink.h"
#include "reply_reader.h"

namespace kweave::commands {

enum class Family { Tx, Rx };

constexpr int kMacSize = 6;
constexpr int kMaxInlineValues = 64;  // the largest value list laid out on the stack

// Who a command goes to. By IP: address is the device. By MAC: address is the
// destination and mac the device meant; the MAC leads the payload.
struct Target {
    Family family;
    const uint8_t* address;
    const uint8_t* mac = nullptr;
};

inline Target byIp(Family family, const uint8_t address[4]) { return {family, address, nullptr}; }
inline Target byMac(Family family, const uint8_t dest[4], const uint8_t mac[6]) { return {family, dest, mac}; }

// The values of a request, laid out big-endian in a fixed buffer. A request
// that outgrows it is refused rather than cut.
class Values {
public:
    Values& u8(int value);
    Values& be16(int value);
    Values& be32(uint32_t value);
    Values& bytes(const uint8_t* data, int count);
    // The one-byte switch: 1 when the argument is exactly 1, else 0.
    Values& flag(int value) { return u8(value == 1 ? 1 : 0); }

    const uint8_t* data() const { return bytes_; }
    int size() const { return size_; }
    bool overflowed() const { return overflowed_; }

private:
    bool reserve(int count);
    uint8_t bytes_[kMaxInlineValues] = {};
    int size_ = 0;
    bool overflowed_ = false;
};

// The values of a request that carries none: 0x00 by IP, nothing after the
// MAC by MAC.
Values noValue(const Target& target);

// Sends values (behind the MAC when by MAC) with code and awaits code + 1.
// On 0 the reply holds the payload, which the caller releases.
int exchange(const Target& target, int code, const uint8_t* values, int length, CommandReply* reply);

// Records that the device answered the command in flight with a nonzero
// status byte (IptvLastRefusalStatus); exchange() clears it.
void noteRefusal(uint8_t status);

// Where exchange() sends its commands. Replaceable so that the decoders can
// be driven with replies that never crossed a socket (the fuzz targets do
// this); null puts the network exchange back. Set it before any command runs.
using ExchangeFunction = int (*)(const Target& target, int code, const uint8_t* values, int length,
                                 CommandReply* reply);
void setExchangeFunction(ExchangeFunction function);

// One command whose reply is handed to decode (bool(ReplyReader&)), which
// writes the outputs only once everything it needs has been read.
template <class Decode>
int run(const Target& target, int code, const uint8_t* values, int length, Decode&& decode) {
    CommandReply reply{};
    if (exchange(target, code, values, length, &reply) != 0) return -1;
    ReplyReader reader(reply.payload, reply.payloadLength);
    const bool decoded = decode(reader);
    ReleaseReplyPayload(&reply);
    return decoded ? 0 : -1;
}

template <class Decode>
int run(const Target& target, int code, const Values& values, Decode&& decode) {
    if (values.overflowed()) return -1;
    return run(target, code, values.data(), values.size(), static_cast<Decode&&>(decode));
}

// A set command: any reply with the right code is success.
int set(const Target& target, int code, const Values& values);
// A command without values whose reply is not examined (reboot, reset).
int act(const Target& target, int code);

// Get commands without values, by what the reply holds.
template <class Decode>
int query(const Target& target, int code, Decode&& decode) {
    return run(target, code, noValue(target), static_cast<Decode&&>(decode));
}
int queryByte(const Target& target, int code, int at, int* out);       // one byte widened to int
int queryByte(const Target& target, int code, int at, uint16_t* out);  // one byte widened to 16 bits
int queryFlag(const Target& target, int code, int at, int* out);       // nonzero byte -> 1, else 0
int queryBe16(const Target& target, int code, int at, uint16_t* out);
int queryBe32(const Target& target, int code, int at, int* out);
int queryBytes(const Target& target, int code, int at, int count, uint8_t* out);
// Byte 0 is a status that fails the command when nonzero; count bytes follow.
int queryStatusBytes(const Target& target, int code, int count, uint8_t* out);

}  // namespace kweave::commands
