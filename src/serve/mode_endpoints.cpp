// The routing presets of the mode file: list, show, what applying one
// would change, and applying it with read-back, as kweave mode does.
#include "api_reply.h"
#include "change_handler.h"
#include "endpoints.h"
#include "json_text.h"
#include "mode_apply.h"
#include "mode_file_path.h"
#include "mode_json.h"
#include "mode_report_json.h"
#include "mode_update.h"
#include "name_field.h"
#include "service_state.h"
#include "whole_number.h"

namespace kweave::serve {
namespace {

struct SplitDevices {
    std::vector<DeviceEntry> tx;
    std::vector<DeviceEntry> rx;
};

SplitDevices split(const DeviceList& devices) {
    SplitDevices out;
    for (const DeviceEntry& device : devices) (device.kind == DeviceKindTx ? out.tx : out.rx).push_back(device);
    return out;
}

std::string modeFilePathOf(const ServiceState& state) {
    return state.options.modeFile.empty() ? modeFilePath() : state.options.modeFile;
}

// Loads the file and finds the mode; the status to answer otherwise (0 = found).
int findMode(const ServiceState& state, const std::string& name, cli::Mode& mode, std::string& error) {
    if (!validName(name, kMaxModeNameBytes)) {
        error = "a mode name is 1 to 256 bytes without control characters";
        return 400;
    }
    cli::ModeFile file(modeFilePathOf(state));
    if (!file.load(error)) return 500;
    if (!file.find(name, mode)) {
        error = "there is no mode named \"" + name + "\"";
        return 404;
    }
    return 0;
}

void listModes(const ServiceState& state, httplib::Response& res) {
    cli::ModeFile file(modeFilePathOf(state));
    std::string error;
    if (!file.load(error)) return replyError(res, 500, error);
    replyJson(res, 200, cli::modeListJson(file.list()));
}

void showMode(const ServiceState& state, const httplib::Request& req, httplib::Response& res) {
    cli::Mode mode;
    std::string error;
    if (const int status = findMode(state, req.matches[1].str(), mode, error); status != 0)
        return replyError(res, status, error);
    replyJson(res, 200, cli::modeJson(mode) + "\n");
}

void diffMode(const ServiceState& state, const httplib::Request& req, httplib::Response& res) {
    cli::Mode mode;
    std::string error;
    if (const int status = findMode(state, req.matches[1].str(), mode, error); status != 0)
        return replyError(res, status, error);
    const std::shared_ptr<const DeviceList> devices = state.devices.current();
    if (!devices) return replyError(res, 503, "the first scan has not finished");
    const SplitDevices live = split(*devices);
    // Every value counts as confirmed: the diff is what apply sends when every device answers.
    const auto sendNothing = [](const core::ValueChange&) { return 0; };
    const cli::ModeUpdate update = cli::runModeUpdate(mode, live.tx, live.rx, sendNothing, false);
    replyJson(res, 200, cli::modeDiffJson(mode.name, update));
}

// What the devices reported in the read-back, written to the service's list.
void takeReadBack(const cli::ApplyReport& report, DeviceList& list) {
    for (const cli::DeviceOutcome& device : report.devices) {
        for (const cli::ValueOutcome& value : device.values) {
            if (!value.readBack) continue;
            DeviceEntry* entry = findByMac(list, value.change.kind, value.change.mac.data());
            if (entry == nullptr) continue;
            if (value.change.field == core::MacField::Name) {
                const core::NameField name = core::nameField(std::string_view(value.readText));
                std::copy(name.begin(), name.end(), entry->name);
            } else if (const auto number = core::parseWhole(value.readText, 0, core::largestNumber(value.change.field))) {
                (value.change.field == core::MacField::Group ? entry->groupId : entry->deviceId) =
                    static_cast<uint16_t>(*number);
            }
        }
    }
}

ChangeResult applyMode(ServiceState& state, const httplib::Request& req) {
    const std::string name = req.matches[1].str();
    std::string what = "apply mode ";
    cli::appendJsonString(what, name);
    cli::Mode mode;
    std::string error;
    if (const int status = findMode(state, name, mode, error); status != 0) return changeError(status, error, what);
    const std::shared_ptr<const DeviceList> devices = state.devices.current();
    if (!devices) return changeError(503, "the first scan has not finished", what);
    const SplitDevices live = split(*devices);
    const cli::ModeUpdate update = cli::runModeUpdate(mode, live.tx, live.rx, core::sendValueByMac, false);
    const cli::ApplyReport report = cli::verifyModeUpdate(mode, update, live.tx, live.rx);
    state.publishDeviceChanges(state.devices.amend([&](DeviceList& list) { takeReadBack(report, list); }));

    using cli::DeviceResult;
    const int failed = report.count(DeviceResult::Failed) + report.count(DeviceResult::Absent);
    std::string event = "{\"by\":";
    cli::appendJsonString(event, req.remote_addr);
    event += ",\"mode\":";
    cli::appendJsonString(event, mode.name);
    for (const DeviceResult result : {DeviceResult::Took, DeviceResult::Unchanged, DeviceResult::Failed, DeviceResult::Absent})
        event += ",\"" + std::string(cli::resultWord(result)) + "\":" + std::to_string(report.count(result));
    state.events.publish("mode-applied", event + "}");
    const std::string summary = std::to_string(report.count(DeviceResult::Took)) + " took, " + std::to_string(failed) +
                                " failed or absent";
    return {failed == 0 ? 200 : 502, cli::modeApplyJson(report), what, summary};
}

}  // namespace

void addModeEndpoints(httplib::Server& server, ServiceState& state) {
    server.Get("/api/modes", [&state](const httplib::Request&, httplib::Response& res) { listModes(state, res); });
    server.Get(R"(/api/modes/(.+)/diff)",
               [&state](const httplib::Request& req, httplib::Response& res) { diffMode(state, req, res); });
    server.Post(R"(/api/modes/(.+)/apply)", changeHandler(state, "apply mode", [&state](const httplib::Request& req) {
                    return applyMode(state, req);
                }));
    server.Get(R"(/api/modes/(.+))",
               [&state](const httplib::Request& req, httplib::Response& res) { showMode(state, req, res); });
}

}  // namespace kweave::serve
