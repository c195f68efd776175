/*
 * Reads the scan-time edit as seconds, turning zero into one.
 */
#include "scan_seconds.h"

#include "decimal_text.h"

namespace kweave::scanpage {

int scanSeconds(const QString& text) {
    const int seconds = core::readDecimal(text.toStdString());
    return seconds == 0 ? 1 : seconds;
}

}  // namespace kweave::scanpage
