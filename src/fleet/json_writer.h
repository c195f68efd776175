// The one way kweave writes JSON: a value is built as an ordered nlohmann-json
// object (members keep the order they were added in, which scripts and the
// page rely on) and dumped here, never assembled as text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kweave::fleet {

using Json = nlohmann::ordered_json;

// A whole document: two-space indent and a newline at the end.
std::string jsonDocument(const Json& value);

// One line without a newline, for event streams and log lines.
std::string jsonLine(const Json& value);

}  // namespace kweave::fleet
