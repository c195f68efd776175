// A mode as JSON, for show --json and for moving modes between sites:
//
//   {"name":"Evening",
//    "tx":[{"deviceId":"1","name":"Stage","groupId":"3","mac":"020ABC000102"}],
//    "rx":[...]}
//
// Cells stay text, as the mode file keeps them, so a mode goes out and
// comes back in unchanged.
#pragma once

#include <string>
#include <string_view>

#include "json_writer.h"
#include "mode_rows.h"

namespace kweave::fleet {

Json modeJson(const Mode& mode);

// Reads one mode written as above. Integers are accepted for deviceId and
// groupId; every key must be known and present. False with a reason naming
// the place of the first problem.
bool parseModeJson(std::string_view text, Mode& mode, std::string& error);

}  // namespace kweave::fleet
