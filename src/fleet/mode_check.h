// What a mode must look like before the mode commands store it: a name the
// window's Save Mode dialog would take, and rows the window's lists could
// hold, so an imported mode behaves like one saved on this site.
#pragma once

#include <string>

#include "mode_rows.h"

namespace kweave::fleet {

// Not empty, at most 32 characters (as the Save Mode dialog counts them),
// no control characters.
bool checkModeName(const std::string& name, std::string& error);

// Every row: device ID a whole number 0-255 and group ID 0-65535 written
// plainly, MAC as twelve upper-case hex digits (the form rows are matched
// to devices by), name without control characters.
bool checkModeRows(const Mode& mode, std::string& error);

}  // namespace kweave::fleet
