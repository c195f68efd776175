#include "setup_conversions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kweave::setup {

namespace {

constexpr int kBaudRates[] = {115200, 57600, 38400, 28800, 19200, 9600, 4800, 2400};

size_t fieldLength(const uint8_t field[32]) {
    const void* zero = std::memchr(field, 0, 32);
    return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : 32;
}

}  // namespace

int baudRateAt(int position) {
    return position >= 1 && position <= 7 ? kBaudRates[position] : 115200;
}

int baudRatePosition(int baud) {
    for (int i = 1; i <= 7; ++i) {
        if (kBaudRates[i] == baud)
            return i;
    }
    return 0;
}

uint16_t leadingNumberLow16(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const long value = std::strtol(bytes.constData(), nullptr, 10);
    return static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu);
}

QString versionText(const uint8_t field[32]) {
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(field), static_cast<qsizetype>(fieldLength(field)));
}

QString addressText(const uint8_t address[4]) {
    return QString::asprintf("%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}

}  // namespace kweave::setup
