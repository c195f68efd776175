// The routing presets of the mode file: list, show, what applying one
// would change, and applying it with read-back, as kweave mode does.
#include <mutex>
#include <set>

#include "api_reply.h"
#include "change_handler.h"
#include "endpoints.h"
#include "file.h"
#include "json_writer.h"
#include "mode_apply.h"
#include "mode_file_path.h"
#include "mode_json.h"
#include "mode_live.h"
#include "mode_report_json.h"
#include "mode_store.h"
#include "mode_update.h"
#include "name_field.h"
#include "service_state.h"
#include "whole_number.h"

namespace kweave::serve {
namespace {

using fleet::Json;

// Sent in the Warning header and appended to the "no mode named" error, so both replies give the
// same reason.
constexpr const char* kUnreadableText = "the mode file cannot be read, so no saved modes are shown";

// The mode file as the window and kweave read it: one that cannot be
// loaded holds no modes. The service says so in its log, once per damaged
// file (its path, size and time), and in its replies: a Warning header,
// and the reason with "there is no mode named".
class OpenModes {
public:
    // An empty modeFile option means the default path from modeFilePath.
    explicit OpenModes(ServiceState& state)
        : store_(state.options.modeFile.empty() ? fleet::modeFilePath() : state.options.modeFile) {
        // The error text from open is not used; whether the file could be read is taken from the
        // store's state instead.
        std::string unused;
        store_.open(fleet::UnreadableFile::StartAfresh, unused);
        // A damaged file gets its log note only the first time this identity is seen, not on every
        // request.
        if (unreadable() && firstNews())
            state.audit.note(fleet::unreadableModeFileNote(store_.path(), store_.backupPath()));
    }

    const fleet::ModeStore& store() const { return store_; }
    bool unreadable() const { return store_.state() == fleet::ModeFileLoad::Unloadable; }

    void warn(httplib::Response& res) const {
        // Uses the HTTP Warning form: code 199, an agent, then the quoted text.
        if (unreadable()) res.set_header("Warning", std::string("199 kweave \"") + kUnreadableText + "\"");
    }

private:
    // Builds an identity from the path, plus size and modification time when the file exists, and
    // records it in a set shared by every OpenModes. insert is true only for a new identity, so a
    // damaged file that is replaced or changed gets a fresh note. The mutex guards the set across
    // concurrent requests; the set only grows.
    bool firstNews() const {
        static std::mutex mutex;
        static std::set<std::string> told;
        std::string identity = store_.path();
        // A missing file is identified by its path alone.
        if (const platform::FileInfo info = platform::fileInfo(identity); info.kind != platform::FileKind::Missing)
            identity += "|" + std::to_string(info.size) + "|" + std::to_string(info.modified);
        const std::lock_guard lock(mutex);
        return told.insert(identity).second;
    }

    fleet::ModeStore store_;
};

// Finds the mode; the status to answer otherwise (0 = found).
int findMode(const OpenModes& modes, const std::string& name, fleet::Mode& mode, std::string& error) {
    // The name is checked before any lookup, so a name of more than kMaxModeNameBytes bytes or
    // with control characters gets 400, not 404.
    if (!validName(name, kMaxModeNameBytes)) {
        error = "a mode name is 1 to 256 bytes without control characters";
        return 400;
    }
    if (!modes.store().find(name, mode)) {
        error = "there is no mode named \"" + name + "\"";
        // When the file could not be read, the 404 says that the mode may be missing only because
        // of that.
        if (modes.unreadable()) error += "; " + std::string(kUnreadableText);
        return 404;
    }
    return 0;
}

// Every request opens the mode file anew, so edits to it are seen without restarting the service.
void listModes(ServiceState& state, httplib::Response& res) {
    const OpenModes modes(state);
    modes.warn(res);
    replyJson(res, 200, fleet::modeListJson(modes.store().list()));
}

// The mode the request's path names; false after the error reply.
bool requestedMode(ServiceState& state, const httplib::Request& req, httplib::Response& res, fleet::Mode& mode) {
    const OpenModes modes(state);
    modes.warn(res);
    std::string error;
    // The name is the path's first capture, which may contain slashes.
    const int status = findMode(modes, req.matches[1].str(), mode, error);
    if (status != 0) replyError(res, status, error);
    return status == 0;
}

void showMode(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
    fleet::Mode mode;
    if (requestedMode(state, req, res, mode)) replyJson(res, 200, fleet::modeJson(mode));
}

void diffMode(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
    fleet::Mode mode;
    if (!requestedMode(state, req, res, mode)) return;
    const std::shared_ptr<const DeviceList> devices = state.devices.current();
    if (!devices) return replyError(res, 503, "the first scan has not finished");
    // Only compares the mode with the scanned devices; nothing is sent to a device, so this GET
    // needs no token.
    const fleet::ModeUpdate update = fleet::diffMode(mode, fleet::splitByKind(*devices));
    replyJson(res, 200, fleet::modeDiffJson(mode.name, update));
}

// What the devices reported in the read-back, written to the service's list.
void takeReadBack(const fleet::ApplyReport& report, DeviceList& list) {
    // Only values with a read-back are taken, and devices no longer in the list, matched by kind
    // and MAC, are skipped.
    for (const fleet::DeviceOutcome& device : report.devices) {
        for (const fleet::ValueOutcome& value : device.values) {
            if (!value.readBack) continue;
            DeviceEntry* entry = findByMac(list, value.change.kind, value.change.mac.data());
            if (entry == nullptr) continue;
            if (value.change.field == core::MacField::Name) {
                // The read text is converted by nameField and copied over the whole stored name
                // field.
                const core::NameField name = core::nameField(std::string_view(value.readText));
                std::copy(name.begin(), name.end(), entry->name);
            } else if (const auto number = core::parseWhole(value.readText, 0,
                                                            core::largestNumber(value.change.field))) {
                (value.change.field == core::MacField::Group ? entry->groupId
                                                             : entry->deviceId) = static_cast<uint16_t>(*number);
            }
        }
    }
}

// Runs inside changeHandler: the token, the change gate and the device link are already held.
ChangeResult applyMode(ServiceState& state, const httplib::Request& req) {
    const std::string name = req.matches[1].str();
    // jsonLine quotes and escapes the name, so the audit line shows it as one JSON string whatever
    // it holds.
    const std::string what = "apply mode " + fleet::jsonLine(name);
    const OpenModes modes(state);
    fleet::Mode mode;
    std::string error;
    // A bad name or unknown mode is answered before any device is touched.
    if (const int status = findMode(modes, name, mode, error); status != 0) return changeError(status, error, what);
    const std::shared_ptr<const DeviceList> devices = state.devices.current();
    if (!devices) return changeError(503, "the first scan has not finished", what);
    const fleet::ApplyReport report = fleet::applyMode(mode, fleet::splitByKind(*devices), {}, false);
    // The read-back values amend the shared list, and the resulting device changes are published
    // as events.
    state.publishDeviceChanges(state.devices.amend([&](DeviceList& list) { takeReadBack(report, list); }));

    using fleet::DeviceResult;
    // Absent devices count as failures: 3 took and 1 absent gives 502 with "3 took, 1 failed or
    // absent".
    const int failed = report.count(DeviceResult::Failed) + report.count(DeviceResult::Absent);
    Json event = Json::object();
    event["by"] = req.remote_addr;
    event["mode"] = mode.name;
    // The event holds one count for each of the four results, keyed by its result word, and
    // records who asked.
    for (const DeviceResult result :
         {DeviceResult::Took, DeviceResult::Unchanged, DeviceResult::Failed, DeviceResult::Absent})
        event[fleet::resultWord(result)] = report.count(result);
    state.events.publish("mode-applied", fleet::jsonLine(event));
    const std::string summary = std::to_string(report.count(DeviceResult::Took)) + " took, " + std::to_string(failed) +
                                " failed or absent";
    // Any failure gives 502, but the body is still the full report, so the caller sees which
    // devices took.
    return {failed == 0 ? 200 : 502, fleet::modeApplyJson(report), what, summary};
}

}  // namespace

void addModeEndpoints(httplib::Server& server, ServiceState& state) {
    server.Get("/api/modes", [&state](const httplib::Request&, httplib::Response& res) { listModes(state, res); });
    // The diff route is registered before the catch-all GET below, because (.+) would also match
    // "name/diff".
    server.Get(R"(/api/modes/(.+)/diff)",
               [&state](const httplib::Request& req, httplib::Response& res) { diffMode(state, req, res); });
    server.Post(R"(/api/modes/(.+)/apply)", changeHandler(state, "apply mode", [&state](const httplib::Request& req) {
                    return applyMode(state, req);
                }));
    // Registered last so the more specific diff route is tried first; the captured name may
    // contain slashes.
    server.Get(R"(/api/modes/(.+))",
               [&state](const httplib::Request& req, httplib::Response& res) { showMode(state, req, res); });
}

}  // namespace kweave::serve
