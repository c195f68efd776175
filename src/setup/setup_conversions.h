// Conversions between the setup pages' controls and the values the devices
// take, shared by the Tx and the Rx page.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kweave::setup {

// The text's leading decimal number as the standard text-to-long
// conversion reads it (spaces, a sign, digits; none gives 0).
long leadingNumber(const QString& text);

// A MAC from up to twelve hex digits: byte i from characters 2i and 2i+1;
// a missing or non-hex character counts as 0.
std::array<uint8_t, 6> macFromText(const QString& text);
QString macText(const uint8_t mac[6]);

// The name as UTF-8 in a 32-byte field, zero-padded. A longer name is cut at
// the last character boundary within the field.
std::array<uint8_t, 32> nameFieldFromText(const QString& text);
// The text of a 32-byte UTF-8 field, up to its first zero byte.
QString nameText(const uint8_t field[32]);
// The text of a 32-byte version field in the local 8-bit encoding.
QString versionText(const uint8_t field[32]);

QString addressText(const uint8_t address[4]);

}  // namespace kweave::setup
