/*
 * Builds the JSON replies and the request checks that the endpoints share. acceptOrigin runs
 * first: it refuses with 403 a foreign Host while the service listens on loopback, and a changing
 * request whose Origin is not this Host, auditing only refused changes. hasToken defers to
 * bearerMatches. readBody parses strictly under a depth bound and writes the 400 itself, so a
 * caller that gets false only returns.
 */
#include "api_reply.h"

#include "access_token.h"
#include "fleet_json.h"
#include "strict_json.h"
#include "service_state.h"

namespace kweave::serve {
namespace {

// A body nested deeper than this fails to parse in readBody, which bounds the recursion a caller
// can cause.
constexpr int kMaxJsonDepth = 8;

// Drops the port from a Host value: "localhost:8080" gives "localhost", and "[::1]:8080" keeps its
// brackets as "[::1]". With no colon, rfind gives npos and the whole value is kept. A "[" with no
// "]" gives an empty name, which acceptOrigin refuses.
std::string hostName(std::string_view host) {
    if (host.starts_with('[')) return std::string(host.substr(0, host.find(']') + 1));
    return std::string(host.substr(0, host.rfind(':')));
}

// Any method other than GET and HEAD counts as a change, OPTIONS included, so it is audited when
// refused.
bool changes(const httplib::Request& req) { return req.method != "GET" && req.method != "HEAD"; }

}  // namespace

void replyJson(httplib::Response& res, int status, const fleet::Json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(fleet::jsonDocument(body), "application/json");
}

void replyError(httplib::Response& res, int status, std::string_view message) {
    replyJson(res, status, fleet::errorJson(message));
}

bool acceptOrigin(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    // The Host check runs only for a loopback listener; a service on another address accepts any
    // Host name.
    if (isLoopbackAddress(state.options.host)) {
        const std::string name = hostName(host);
        if (name != "127.0.0.1" && name != "localhost" && name != "[::1]") {
            replyError(res, 403, "this service answers only to 127.0.0.1 and localhost");
            if (changes(req)) state.audit.write(req.remote_addr, req.method + " " + req.path, 403, "foreign Host");
            return false;
        }
    }
    if (changes(req) && req.has_header("Origin") && req.get_header_value("Origin") != "http://" + host) {
        replyError(res, 403, "changes are not accepted from pages of another site");
        state.audit.write(req.remote_addr, req.method + " " + req.path, 403, "page of another site");
        return false;
    }
    return true;
}

bool hasToken(const ServiceState& state, const httplib::Request& req) {
    return bearerMatches(req.get_header_value("Authorization"), state.token);
}

bool readBody(const httplib::Request& req, httplib::Response& res, fleet::Json& out) {
    std::string error;
    if (!fleet::readStrictJson(req.body, kMaxJsonDepth, out, error)) {
        replyError(res, 400, "the body is not JSON: " + error);
        return false;
    }
    return true;
}

bool validName(std::string_view text, size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 names are accepted; maxBytes counts bytes, not
        // characters.
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace kweave::serve
