/*
 * Wraps a change's work in the checks every change needs, in this order: the token, then the
 * change gate, then an open device link, then the work under the device-link lock. Each refusal
 * replies and writes an audit line naming the given action. After the work, its status and body
 * are sent, and its own description, or the action when it gives none, is audited with its result.
 */
#include "change_handler.h"

#include "api_reply.h"
#include "fleet_json.h"
#include "service_state.h"

namespace kweave::serve {
namespace {

// The refusal message is both the error body and the audit result.
void refuse(ServiceState& state, const httplib::Request& req, httplib::Response& res, const std::string& action,
            int status, std::string_view message) {
    replyError(res, status, message);
    state.audit.write(req.remote_addr, action, status, message);
}

}  // namespace

// The message serves as both the {"error":…} body and the audit result.
ChangeResult changeError(int status, std::string_view message, std::string what) {
    return changeError(status, message, std::move(what), fleet::errorJson(message));
}

ChangeResult changeError(int status, std::string_view message, std::string what, const fleet::Json& body) {
    return {status, body, std::move(what), std::string(message)};
}

httplib::Server::Handler changeHandler(ServiceState& state, std::string action, ChangeWork work) {
    return [&state, action = std::move(action), work = std::move(work)](const httplib::Request& req,
                                                                        httplib::Response& res) {
        // The token is checked before the gate, so a caller without it cannot occupy the gate or
        // learn whether a change is running.
        if (!hasToken(state, req)) {
            res.set_header("WWW-Authenticate", "Bearer");
            refuse(state, req, res, action, 401, "a valid token is needed (Authorization: Bearer TOKEN)");
            return;
        }
        // try_to_lock makes a second concurrent change get 409 at once instead of waiting behind
        // the first.
        std::unique_lock gate(state.changeGate, std::try_to_lock);
        if (!gate.owns_lock()) {
            refuse(state, req, res, action, 409, "another change is running; try again");
            return;
        }
        if (!state.linkOpen) {
            refuse(state, req, res, action, 503, "the device link is not started (are its ports taken?)");
            return;
        }
        ChangeResult result;
        {
            // The device link is held only while the work runs; the reply and the audit line come
            // after its release.
            std::lock_guard link(state.deviceLink);
            result = work(req);
        }
        replyJson(res, result.status, result.body);
        // An empty what falls back to the action given at registration.
        state.audit.write(req.remote_addr, result.what.empty() ? action : result.what, result.status, result.result);
    };
}

}  // namespace kweave::serve
