// POST /api/route: {"rx":"Foyer","tx":"Stage"}, several receivers to one
// transmitter as {"rx":["Foyer","Hall"],"tx":"Stage"}, or a list of such
// pairs. Every name is checked and found before anything is sent.
#include <optional>
#include <utility>
#include <vector>

#include "api_reply.h"
#include "change_handler.h"
#include "endpoints.h"
#include "fleet_json.h"
#include "strict_json.h"
#include "route.h"
#include "route_output.h"
#include "service_state.h"

namespace kweave::serve {
namespace {

// Counts pairs after receiver arrays are expanded, so {"rx":[300 names],"tx":"Stage"} is refused
// even though it is a single object.
constexpr size_t kMaxRoutesPerRequest = 256;

// One receiver-to-transmitter request, with both names as the caller gave them (name or MAC text),
// before any lookup.
struct Pair {
    std::string rx;
    std::string tx;
};

// Empty when the value is not a JSON string or fails validName within kMaxNameBytes; otherwise the
// text comes back unchanged.
std::optional<std::string> nameOf(const fleet::Json& value) {
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    if (!validName(text, kMaxNameBytes)) return std::nullopt;
    return text;
}

// The pairs the body asks for; false with a reason.
bool readPairs(const fleet::Json& body, std::vector<Pair>& pairs, std::string& error) {
    // Appends one Pair per receiver of a single object, each sharing that object's tx. On failure
    // it sets error and returns false. Pairs from earlier objects in a list may already have been
    // appended, but the whole request then fails.
    const auto addObject = [&](const fleet::Json& item) {
        // Exactly two keys are allowed, so an object with "rx", "tx" and any extra key is refused,
        // as is one that lacks either key.
        if (!item.is_object() || item.size() != 2 || !item.contains("rx") || !item.contains("tx")) {
            error = "a route is an object with \"rx\" and \"tx\" and nothing else";
            return false;
        }
        const std::optional<std::string> tx = nameOf(item.at("tx"));
        std::vector<const fleet::Json*> receivers;
        if (item.at("rx").is_array())
            for (const fleet::Json& rx : item.at("rx")) receivers.push_back(&rx);
        else receivers.push_back(&item.at("rx"));
        // An empty "rx" array ends up here too, as does a "tx" that is not a valid name.
        if (!tx || receivers.empty()) {
            error = "\"rx\" and \"tx\" are names (1 to 32 bytes, no control characters) or MACs";
            return false;
        }
        for (const fleet::Json* rx : receivers) {
            const std::optional<std::string> name = nameOf(*rx);
            if (!name) {
                error = "\"rx\" and \"tx\" are names (1 to 32 bytes, no control characters) or MACs";
                return false;
            }
            pairs.push_back({*name, *tx});
        }
        return true;
    };
    // A top-level array is a list of route objects. An empty array adds nothing and fails the
    // count check below.
    if (body.is_array()) {
        for (const fleet::Json& item : body)
            if (!addObject(item)) return false;
    } else if (!addObject(body)) {
        return false;
    }
    if (pairs.empty() || pairs.size() > kMaxRoutesPerRequest) {
        error = "a request routes 1 to 256 receivers";
        return false;
    }
    return true;
}

// Builds the audit text. For example, Foyer and Hall sent to Stage gives: route "Foyer" <-
// "Stage", "Hall" <- "Stage".
std::string describe(const std::vector<Pair>& pairs) {
    std::string out = "route";
    for (const Pair& pair : pairs) {
        // Quoted as JSON strings, so a name shows where it starts and ends.
        out += &pair == &pairs.front() ? " " : ", ";
        out += fleet::jsonLine(pair.rx) + " <- " + fleet::jsonLine(pair.tx);
    }
    return out;
}

// An Unknown lookup answers 404; any other lookup that is not Found answers 400.
ChangeResult lookupFailure(const core::DeviceMatch& match, const std::string& who, int kind, std::string what) {
    const int status = match.lookup == core::Lookup::Unknown ? 404 : 400;
    const std::string message = fleet::lookupProblem(match, who, kind);
    return changeError(status, message, std::move(what), fleet::lookupErrorJson(message, match));
}

ChangeResult route(ServiceState& state, const httplib::Request& req) {
    fleet::Json body;
    std::string error;
    if (!fleet::readStrictJson(req.body, 8, body, error))
        return changeError(400, "the body is not JSON: " + error, "route");
    std::vector<Pair> pairs;
    if (!readPairs(body, pairs, error)) return changeError(400, error, "route");
    const std::string what = describe(pairs);
    // One snapshot serves every lookup, so all names are resolved against the same list even if a
    // scan swaps in a new one meanwhile.
    const std::shared_ptr<const DeviceList> devices = state.devices.current();
    if (!devices) return changeError(503, "the first scan has not finished", what);

    std::vector<std::pair<DeviceEntry, DeviceEntry>> found;
    // Every pair is resolved before routeReceiver runs for any of them, so one bad name means
    // nothing is sent. The first failure found is the one reported.
    for (const Pair& pair : pairs) {
        const core::DeviceMatch rx = core::findDevice(*devices, pair.rx, DeviceKindRx);
        if (rx.lookup != core::Lookup::Found) return lookupFailure(rx, pair.rx, DeviceKindRx, what);
        const core::DeviceMatch tx = core::findDevice(*devices, pair.tx, DeviceKindTx);
        if (tx.lookup != core::Lookup::Found) return lookupFailure(tx, pair.tx, DeviceKindTx, what);
        found.emplace_back(rx.device, tx.device);
    }

    std::vector<core::RouteOutcome> outcomes;
    // One call per pair, in request order, and every pair is tried even when earlier ones fail.
    for (const auto& [rx, tx] : found) outcomes.push_back(core::routeReceiver(rx, tx));
    // Only receivers whose outcome was read back get their groupId updated in the table. The
    // changes amend returns are published to listeners as events.
    state.publishDeviceChanges(state.devices.amend([&](DeviceList& list) {
        for (const core::RouteOutcome& outcome : outcomes) {
            DeviceEntry* rx = findByMac(list, DeviceKindRx, outcome.rxMac.data());
            // A receiver that is no longer in the current list (dropped by a scan since the
            // snapshot) is skipped.
            if (rx != nullptr && outcome.readBack) rx->groupId = static_cast<uint16_t>(outcome.readGroupId);
        }
    }));
    // Published whether or not the routes took, and carries the caller's address.
    state.events.publish("route-applied", fleet::jsonLine(fleet::routeEventJson(req.remote_addr, outcomes)));

    // Any outcome that did not take makes the reply 502; the body lists every outcome either way.
    const bool allTook = std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.took(); });
    return {allTook ? 200 : 502, fleet::routesJson(outcomes), what, allTook ? "took" : "failed"};
}

}  // namespace

// state is captured by reference, so it must outlive the server.
void addRouteEndpoint(httplib::Server& server, ServiceState& state) {
    server.Post("/api/route",
                changeHandler(state, "route", [&state](const httplib::Request& req) { return route(state, req); }));
}

}  // namespace kweave::serve
