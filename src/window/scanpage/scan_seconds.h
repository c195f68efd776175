// How long a scan runs, from the scan-time edit.
#pragma once

#include <QString>

namespace kweave::scanpage {

// Seconds a scan runs for, read the forgiving way (core::readDecimal): 0 (or
// no number at all) becomes 1; a negative value is kept (that scan asks
// nobody).
int scanSeconds(const QString& text);

}  // namespace kweave::scanpage
