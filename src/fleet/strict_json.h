// JSON text read with nlohmann-json, refusing what its defaults let through:
// a key given twice in one object (nlohmann keeps the last one silently),
// nesting deeper than a limit, and U+0000 inside text (no name can hold it).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli_names.h"  // until the mode store's files leave kweave::cli
#include "json_writer.h"

namespace kweave::fleet {

// False with a reason; a syntax error names its line and column (counted in
// characters, so a message matches what an editor shows).
bool readStrictJson(std::string_view text, int maxDepth, Json& out, std::string& error);

}  // namespace kweave::fleet
