// Every request that changes something goes through here: the token first
// (nothing is done without it), one change at a time, the device link
// held for the length of the change, and an audit line whatever happens.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "json_writer.h"

namespace kweave::serve {

struct ServiceState;

struct ChangeResult {
    int status = 200;
    fleet::Json body;
    std::string what;    // for the audit line: "route \"Foyer\" <- \"Stage\""
    std::string result;  // for the audit line: "took", "bad input", …
};

using ChangeWork = std::function<ChangeResult(const httplib::Request&)>;

// {"error":message}, or the error document given.
ChangeResult changeError(int status, std::string_view message, std::string what);
ChangeResult changeError(int status, std::string_view message, std::string what, const fleet::Json& body);

// action names the change in the audit line when the request is refused
// before the work could say more.
httplib::Server::Handler changeHandler(ServiceState& state, std::string action, ChangeWork work);

}  // namespace kweave::serve
