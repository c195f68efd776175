/*
 * Parses leading decimal text into a 64-bit value clamped at INT_MAX + 1, so both int limits are
 * reachable before the final saturation.
 */
#include "decimal_text.h"

#include <climits>
#include <cstdint>

namespace kweave::scanpage {

int readDecimal(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                               text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // With the clamp, "-2147483648" reads exactly INT_MIN, and "99999999999" stops at
        // 2147483648 and then saturates to INT_MAX.
        if (value > int64_t{INT_MAX} + 1)
            value = int64_t{INT_MAX} + 1;  // keeps growing text from overflowing
    }
    if (negative)
        return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

int scanSeconds(const QString& text) {
    const int seconds = readDecimal(text);
    // Examples: "abc" and "0" both read 0 and become 1, while "-5" stays -5.
    return seconds == 0 ? 1 : seconds;
}

}  // namespace kweave::scanpage
