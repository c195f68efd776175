// The devices as the last scan found them (amended by the changes made
// since), the conflict report over them, and a scan on request.
#include "api_reply.h"
#include "change_handler.h"
#include "endpoints.h"
#include "fleet_json.h"
#include "fleet_problems.h"
#include "live_state.h"
#include "mac_text.h"
#include "pc_subnet.h"
#include "service_state.h"

namespace kweave::serve {
namespace {

// The current list, or null after answering 503.
std::shared_ptr<const DeviceList> devicesOr503(const ServiceState& state, httplib::Response& res) {
    std::shared_ptr<const DeviceList> devices = state.devices.current();
    if (devices) return devices;
    res.set_header("Retry-After", "1");
    replyError(
        res, 503,
        state.linkOpen ? "the first scan has not finished" : "the device link is not started (are its ports taken?)");
    return nullptr;
}

void listDevices(const ServiceState& state, httplib::Response& res) {
    if (const auto devices = devicesOr503(state, res)) replyJson(res, 200, fleet::deviceListJson(*devices));
}

void oneDevice(const ServiceState& state, const httplib::Request& req, httplib::Response& res) {
    const std::optional<core::MacBytes> mac = core::parseMac(req.matches[1].str());
    if (!mac) return replyError(res, 400, "a MAC address is 12 hex digits, with or without : or - between the pairs");
    const auto devices = devicesOr503(state, res);
    if (!devices) return;
    // A transmitter and a receiver never share a MAC on a sane LAN; if they
    // do, both are shown.
    const DeviceList matches = fleet::devicesWithMac(*devices, mac->data());
    if (matches.empty()) return replyError(res, 404, "no device with MAC " + core::macText(mac->data()) + " was found");
    if (matches.size() > 1) return replyJson(res, 200, fleet::deviceListJson(matches));
    // Its live state read by IP now (null where the device did not answer).
    // By-IP exchanges run beside scans and changes: no lock is taken.
    const DeviceEntry& device = matches.front();
    const fleet::LiveState live = fleet::readLiveState(device, core::liveSettings());
    replyJson(res, 200, fleet::deviceStateJson(device, live, fleet::TransmitterNames(*devices)));
}

void check(const ServiceState& state, httplib::Response& res) {
    const auto devices = devicesOr503(state, res);
    if (!devices) return;
    const fleet::PcSubnet subnet = fleet::currentPcSubnet();
    const std::vector<fleet::FleetProblem> problems = fleet::findFleetProblems(*devices, subnet);
    replyJson(res, 200, fleet::problemsJson(problems, *devices, subnet));
}

ChangeResult scan(ServiceState& state) {
    state.scanDevices();
    const auto devices = state.devices.current();
    return {200, fleet::deviceListJson(*devices), "scan", std::to_string(devices->size()) + " devices"};
}

}  // namespace

void addDeviceEndpoints(httplib::Server& server, ServiceState& state) {
    server.Get("/api/devices", [&state](const httplib::Request&, httplib::Response& res) { listDevices(state, res); });
    server.Get(R"(/api/devices/([^/]+))",
               [&state](const httplib::Request& req, httplib::Response& res) { oneDevice(state, req, res); });
    server.Get("/api/check", [&state](const httplib::Request&, httplib::Response& res) { check(state, res); });
    server.Post("/api/scan", changeHandler(state, "scan", [&state](const httplib::Request&) { return scan(state); }));
}

}  // namespace kweave::serve
