// Conversions between the setup pages' controls and the values the devices
// take, shared by the Tx and the Rx page.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kweave::setup {

// The text of a 32-byte version field in the local 8-bit encoding.
QString versionText(const uint8_t field[32]);

QString addressText(const uint8_t address[4]);

}  // namespace kweave::setup
