/*
 * Reads a decimal integer from typed text: it skips leading blanks, accepts one sign, reads digits
 * up to the first non-digit, and saturates the result to the int range.
 */
#include "decimal_text.h"

#include <climits>
#include <cstdint>

namespace kweave::core {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int readDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Stops at the first non-digit, so "12ab" reads 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;  // keeps growing text from overflowing
    }
    // The cap of INT_MAX + 1 lets "-2147483648" give exactly INT_MIN, while a larger positive
    // number clamps to INT_MAX.
    if (negative) return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

}  // namespace kweave::core
