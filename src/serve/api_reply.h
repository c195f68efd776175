// Answers and checks every endpoint shares: JSON bodies, JSON errors, the
// checks on where a request comes from and whether it may change anything.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

#include "json_writer.h"

namespace kweave::serve {

struct ServiceState;

inline constexpr size_t kMaxBodyBytes = 64 * 1024;
inline constexpr size_t kMaxNameBytes = 32;  // a device name's field; a MAC with separators fits too

// body goes out as a JSON document (jsonDocument).
void replyJson(httplib::Response& res, int status, const fleet::Json& body);
// Text would become one JSON string: a reply is built as a value, never as text.
void replyJson(httplib::Response& res, int status, const std::string& body) = delete;
void replyJson(httplib::Response& res, int status, const char* body) = delete;
// {"error":message}
void replyError(httplib::Response& res, int status, std::string_view message);

// Refuses a request that names another site as Host when the service
// listens on loopback (a page of another site reaching us through a name
// it controls), and a changing request from another site's page. True when
// the request may go on; the 403 is written otherwise.
// A refused change is written to the audit as well.
bool acceptOrigin(ServiceState& state, const httplib::Request& req, httplib::Response& res);

// Whether the request carries the service's token.
bool hasToken(const ServiceState& state, const httplib::Request& req);

// The body as JSON; false after writing the 400.
bool readBody(const httplib::Request& req, httplib::Response& res, fleet::Json& out);

// A device or mode name as a caller gives it: 1 to kMaxNameBytes bytes (a
// mode name may be longer, see kMaxModeNameBytes), no control characters.
bool validName(std::string_view text, size_t maxBytes);
inline constexpr size_t kMaxModeNameBytes = 256;

}  // namespace kweave::serve
