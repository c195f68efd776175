// How a route is reported, by kweave route and by the service alike: a line
// per receiver, or JSON with the field names the other commands use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "route.h"

namespace kweave::cli {

// "Hall left (020ABC000003) now shows Stage (020ABC000102), group ID 7",
// or what went wrong; newline-ended.
std::string routeLine(const core::RouteOutcome& outcome);

// {"rx":{"mac":…,"name":…},"tx":{…},"old":3,"groupId":7,"set":"confirmed",
//  "readBack":7,"result":"took"}; no newline.
std::string routeJson(const core::RouteOutcome& outcome);
// {"routes":[…]} newline-ended.
std::string routesJson(const std::vector<core::RouteOutcome>& outcomes);

// Why `who` named no usable device of kind: unknown, ambiguous (with every
// candidate's MAC), or of the other kind. One line, no newline.
std::string lookupProblem(const core::DeviceMatch& match, std::string_view who, int kind);
// The same as JSON members for an error object: "lookup":"ambiguous",
// "candidates":[{"kind":"Rx","mac":…,"name":…},…]
std::string lookupProblemJson(const core::DeviceMatch& match);

}  // namespace kweave::cli
