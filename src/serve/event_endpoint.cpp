// GET /api/events: Server-Sent Events. Each event carries its sequence
// number as the SSE id; a listener that sees a number skipped lost events
// (it fell too far behind) and should fetch /api/devices again.
#include <chrono>
#include <memory>

#include "api_reply.h"
#include "endpoints.h"
#include "fleet_json.h"
#include "service_state.h"

namespace kweave::serve {
namespace {

using namespace std::chrono_literals;

// How long a listener waits for an event before it writes a comment: the
// write is what finds out that a listener has gone.
constexpr auto kWaitStep = 1s;
constexpr int kStepsPerKeepAlive = 5;

std::string eventText(const Event& event) {
    std::string out = "id: " + std::to_string(event.sequence) + "\nevent: " + event.type + "\n";
    // A line break inside the data would end the field: SSE joins data
    // lines with a line break again.
    size_t start = 0;
    while (start <= event.json.size()) {
        const size_t end = event.json.find('\n', start);
        const size_t stop = end == std::string::npos ? event.json.size() : end;
        if (stop > start || end == std::string::npos) out += "data: " + event.json.substr(start, stop - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out + "\n";
}

void stream(ServiceState& state, httplib::Response& res) {
    std::shared_ptr<Subscription> subscription = state.events.subscribe();
    if (!subscription) {
        res.set_header("Retry-After", "5");
        return replyError(res, 503, "too many event listeners");
    }
    res.set_header("Cache-Control", "no-store");
    const uint64_t since = state.events.lastSequence();
    auto started = std::make_shared<bool>(false);
    auto idleSteps = std::make_shared<int>(0);
    res.set_chunked_content_provider("text/event-stream", [subscription, started, idleSteps, since](
                                                              size_t, httplib::DataSink& sink) {
        if (!*started) {
            *started = true;
            const std::string hello = "retry: 2000\nevent: hello\ndata: " + fleet::jsonLine(fleet::helloJson(since)) +
                                      "\n\n";
            return sink.write(hello.data(), hello.size());
        }
        const std::vector<Event> events = subscription->next(kWaitStep);
        if (subscription->closed()) {
            sink.done();
            return true;
        }
        std::string text;
        for (const Event& event : events) text += eventText(event);
        if (text.empty()) {
            if (++*idleSteps < kStepsPerKeepAlive) return true;
            text = ": still here\n\n";
        }
        *idleSteps = 0;
        return sink.write(text.data(), text.size());
    });
}

}  // namespace

void addEventEndpoint(httplib::Server& server, ServiceState& state) {
    server.Get("/api/events", [&state](const httplib::Request&, httplib::Response& res) { stream(state, res); });
}

}  // namespace kweave::serve
