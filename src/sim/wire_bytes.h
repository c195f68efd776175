// Big-endian numbers and fixed-size text fields as the devices put them on
// the wire.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kweave::sim {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kTextFieldSize = 32;  // names and version texts

inline uint16_t readBe16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }
inline uint32_t readBe32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

inline void appendBytes(Bytes& out, const uint8_t* bytes, std::size_t count) {
    out.insert(out.end(), bytes, bytes + count);
}
inline void appendBe16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
inline void appendBe32(Bytes& out, uint32_t value) {
    appendBe16(out, static_cast<uint16_t>(value >> 16));
    appendBe16(out, static_cast<uint16_t>(value));
}

// The text in 32 bytes, NUL-padded; a longer text is cut (a 32-byte text has
// no terminator).
inline Bytes textField(const std::string& text) {
    Bytes out(kTextFieldSize, 0);
    std::memcpy(out.data(), text.data(), std::min(text.size(), kTextFieldSize));
    return out;
}
inline void appendTextField(Bytes& out, const std::string& text) {
    const Bytes field = textField(text);
    out.insert(out.end(), field.begin(), field.end());
}

// A 32-byte field read back up to its first NUL.
inline std::string textFromField(const uint8_t* field) {
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, kTextFieldSize));
}

}  // namespace kweave::sim
