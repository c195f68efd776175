/*
 * Runs the serve command. start checks the token and binds the address, then a listener thread
 * serves HTTP while a scanner thread opens the device link if needed and rescans every
 * rescanSeconds. Both threads share ServiceState, and scans and changes take deviceLink in turn.
 * stop sets stopping_ under stopMutex_, wakes and joins the scanner, closes the events, stops the
 * server and only then drops the session. runService blocks on a stop request between start and
 * stop.
 */
#include "service.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

#include "access_token.h"
#include "api_reply.h"
#include "device_session.h"
#include "endpoints.h"
#include "fleet_json.h"
#include "fleet_scan.h"
#include "service_state.h"
#include "stop_request.h"

namespace kweave::serve {
namespace {

// A worker per event listener plus some for everything else: a listener
// holds its worker for as long as it stays connected.
constexpr size_t kRequestWorkers = 32;
constexpr time_t kKeepAliveSeconds = 2;
constexpr time_t kReadTimeoutSeconds = 5;

void configure(httplib::Server& server, ServiceState& state) {
    // Sized so that kMaxEventListeners streams held open still leave kRequestWorkers workers for
    // other requests.
    server.new_task_queue = [] { return new httplib::ThreadPool(kMaxEventListeners + kRequestWorkers); };
    server.set_payload_max_length(kMaxBodyBytes);
    // Answers are small and single: without this, each waits on the peer's delayed ACK.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_read_timeout(kReadTimeoutSeconds, 0);
    // A request that acceptOrigin refuses is marked handled and never reaches an endpoint.
    server.set_pre_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        return acceptOrigin(state, req, res) ? httplib::Server::HandlerResponse::Unhandled
                                             : httplib::Server::HandlerResponse::Handled;
    });
    // What the library answers by itself (no such path, body too large)
    // comes as JSON too.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A response that already has a body is left as it is.
        if (!res.body.empty()) return;
        const char* message = res.status == 404   ? "no such endpoint"
                              : res.status == 413 ? "the body is larger than 64 KiB"
                              : res.status == 405 ? "that method is not allowed here"
                                                  : "the request could not be read";
        // Any other status, such as 400, gets the generic message.
        replyError(res, res.status, message);
    });
    // The exception itself is dropped; the caller sees only a 500.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        replyError(res, 500, "internal error");
    });
    addDeviceEndpoints(server, state);
    addRouteEndpoint(server, state);
    addModeEndpoints(server, state);
    addEventEndpoint(server, state);
    addPageEndpoints(server);
}

}  // namespace

// scanLoop calls this with deviceLink held.
void ServiceState::scanDevices() { publishDeviceChanges(devices.replace(fleet::scanFleet(options.scanSeconds))); }

void ServiceState::publishDeviceChanges(const std::vector<DeviceChange>& changes) {
    for (const DeviceChange& change : changes)
        events.publish(fleet::changeWord(change.kind), fleet::jsonLine(fleet::deviceChangeJson(change)));
}

// state_ exists from construction, before start, so the destructor's call to stop can rely on it.
Service::Service(ServeOptions options, std::FILE* out, std::FILE* err)
    : state_(std::make_unique<ServiceState>(std::move(options), out)), err_(err) {}

// stop does nothing unless start succeeded.
Service::~Service() { stop(); }

bool Service::start(std::string& error) {
    const ServeOptions& options = state_->options;
    // A host that is not loopback needs an explicit token file; a loopback host may fall back to
    // defaultTokenPath.
    if (!isLoopbackAddress(options.host) && options.tokenFile.empty()) {
        error = "listening on " + options.host + " lets other machines in: give --token-file";
        return false;
    }
    const std::string tokenPath = options.tokenFile.empty() ? defaultTokenPath() : options.tokenFile;
    if (!loadOrCreateToken(tokenPath, state_->token, error)) return false;

    server_ = std::make_unique<httplib::Server>();
    configure(*server_, *state_);
    if (options.port == 0) {
        // bind_to_any_port returns the chosen port, or a negative value on failure, which the
        // check below catches.
        port_ = server_->bind_to_any_port(options.host);
    } else if (server_->bind_to_port(options.host, options.port)) {
        port_ = options.port;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        // started_ stays false, so stop and the destructor do nothing.
        server_.reset();
        return false;
    }
    // Set before the threads exist, so stop joins them.
    started_ = true;
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is running already.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The scanner starts after the server is running, so requests made before the first scan
    // finishes see a null device list.
    scanner_ = std::thread([this] { scanLoop(); });
    state_->audit.note("listening on http://" + options.host + ":" + std::to_string(port_) + "/ (token in " +
                       tokenPath + ")");
    return true;
}

void Service::openDeviceLink() {
    std::lock_guard link(state_->deviceLink);
    auto session = std::make_unique<fleet::DeviceSession>();
    // A failed open leaves linkOpen false, and the scanner tries again after the next period.
    if (session->open(state_->options.verbose, err_) != 0) return;
    session_ = std::move(session);
    state_->linkOpen = true;
}

void Service::scanLoop() {
    const auto period = std::chrono::seconds(state_->options.rescanSeconds);
    // stopMutex_ guards only stopping_. It is released around the scan, so stop can set the flag
    // without waiting for a scan to end.
    std::unique_lock lock(stopMutex_);
    while (!stopping_) {
        lock.unlock();
        if (!state_->linkOpen) openDeviceLink();
        if (state_->linkOpen) {
            std::lock_guard link(state_->deviceLink);
            state_->scanDevices();
        }
        lock.lock();
        // Wakes early when stop sets stopping_; a spurious wake checks the predicate again.
        stopWake_.wait_for(lock, period, [this] { return stopping_; });
    }
}

void Service::stop() {
    if (!started_) return;
    started_ = false;
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopWake_.notify_all();
    // A scan under way finishes first; so does a change: the server's
    // workers finish the request they hold before they end.
    scanner_.join();
    // Ends the event streams before the server waits on its workers.
    state_->events.close();
    server_->stop();
    listener_.join();
    // The session is dropped under deviceLink, so no change is using it at that moment.
    std::lock_guard link(state_->deviceLink);
    session_.reset();
    state_->linkOpen = false;
}

// Returns 1 when start fails and 0 after a normal stop.
int runService(const ServeOptions& options, std::FILE* out, std::FILE* err) {
    // Taken before any thread starts, so the requests come to the wait
    // below and no worker is interrupted.
    platform::StopWait stopRequests;
    int code = 0;
    {
        Service service(options, out, err);
        std::string error;
        if (!service.start(error)) {
            std::fprintf(err, "kweave: %s\n", error.c_str());
            code = 1;
        } else {
            stopRequests.wait();
            service.stop();
            std::fprintf(out, "kweave serve: stopped\n");
            std::fflush(out);
        }
    }
    return code;
}

}  // namespace kweave::serve
