/*
 * Converts between control text and the fixed-size byte fields the devices use: decimal numbers,
 * 6-byte MACs written as hex, 32-byte UTF-8 names, version strings and dotted IPv4 addresses.
 */
#include "setup_conversions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "text_helpers.h"

namespace kweave::setup {

namespace {

// Any character that is not a hex digit counts as 0, so "G1" reads as 0x01.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Stops at the first zero byte; a field with no zero counts as all 32 bytes.
size_t fieldLength(const uint8_t field[32]) {
    const void* zero = std::memchr(field, 0, 32);
    return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : 32;
}

}  // namespace

long leadingNumber(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // strtol skips leading spaces and stops at the first non-digit: " 12ab" gives 12, and "ab"
    // gives 0.
    return std::strtol(bytes.constData(), nullptr, 10);
}

std::array<uint8_t, 6> macFromText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // A digit past the end of the text counts as 0, so "0A1b" gives 0A 1B 00 00 00 00.
    auto at = [&bytes](int i) { return i < bytes.size() ? hexValue(bytes[i]) : 0; };
    std::array<uint8_t, 6> mac{};
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<uint8_t>(at(2 * i) << 4 | at(2 * i + 1));
    return mac;
}

QString macText(const uint8_t mac[6]) {
    // Writes twelve uppercase hex digits with no separators, the form macFromText reads back.
    return QString::asprintf("%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

std::array<uint8_t, 32> nameFieldFromText(const QString& text) {
    const std::u16string wide = text.toStdU16String();
    const std::unique_ptr<char[]> utf8 = wideToUtf8(wide);
    const size_t length = std::strlen(utf8.get());
    // Example: 31 ASCII bytes followed by a three-byte character give a length of 34. cut starts
    // at 32, inside that character, so it backs up to 31 and the field keeps only the ASCII part.
    size_t cut = std::min<size_t>(length, 32);
    // Back up over continuation bytes so no character is split.
    if (cut < length) {
        while (cut > 0 && (static_cast<uint8_t>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
    }
    std::array<uint8_t, 32> field{};
    // A name of exactly 32 bytes fills the field with no terminating zero; nameText and
    // versionText stay within the field's 32 bytes.
    std::memcpy(field.data(), utf8.get(), cut);
    return field;
}

QString nameText(const uint8_t field[32]) {
    return QString::fromStdU16String(utf8ToWide(reinterpret_cast<const char*>(field), 32));
}

QString versionText(const uint8_t field[32]) {
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(field), static_cast<qsizetype>(fieldLength(field)));
}

QString addressText(const uint8_t address[4]) {
    return QString::asprintf("%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}

}  // namespace kweave::setup
