// How a route is reported in words, by kweave route and by the service alike
// (the JSON is fleet_json.h's).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "route.h"

namespace kweave::fleet {

// "Hall left (020ABC000003) now shows Stage (020ABC000102), group ID 7",
// or what went wrong; newline-ended.
std::string routeLine(const core::RouteOutcome& outcome);

// Why `who` named no usable device of kind: unknown, ambiguous (with every
// candidate's MAC), or of the other kind. One line, no newline.
std::string lookupProblem(const core::DeviceMatch& match, std::string_view who, int kind);
}  // namespace kweave::fleet
