// Numbers typed into cells and edits are read the forgiving way the device
// tools always have: leading blanks skipped, an optional sign, then digits up
// to the first non-digit. Text without digits reads as 0.
#pragma once

#include <QString>

namespace kweave::scanpage {

// The value, saturated to the int range.
int readDecimal(const QString& text);

// Seconds a scan runs for, from the scan-time edit: 0 (or no number at all)
// becomes 1; a negative value is kept (that scan asks nobody).
int scanSeconds(const QString& text);

}  // namespace kweave::scanpage
