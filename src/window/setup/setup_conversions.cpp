/*
 * Turns a 32-byte version field into local 8-bit text, and four address bytes into dotted decimal
 * text.
 */
#include "setup_conversions.h"

#include <algorithm>
#include <cstring>

namespace kweave::setup {

namespace {

// Counts up to the first zero byte; a field without one counts all 32.
size_t fieldLength(const uint8_t field[32]) {
    const void* zero = std::memchr(field, 0, 32);
    return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : 32;
}

}  // namespace

QString versionText(const uint8_t field[32]) {
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(field), static_cast<qsizetype>(fieldLength(field)));
}

QString addressText(const uint8_t address[4]) {
    return QString::asprintf("%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}

}  // namespace kweave::setup
