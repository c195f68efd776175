// The service's HTTP API over a simulated LAN: real requests on loopback,
// results read back from the simulated devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "json_reading.h"
#include "served_lan.h"

namespace kweave::servetest {
namespace {

using clitest::Json;
using clitest::parseJson;
using fleet::ModeRows;
using ::testing::HasSubstr;
using ::testing::Not;

// The request code of a group write to a device; the refused-requests test checks that none of the
// recorded requests carries it.
constexpr int kSetGroupCode = 80;
// Device indexes in the simulator.
constexpr int kStage = 0, kLectern = 1, kHallA = 2, kHallB = 3, kFoyer = 4;

// Two transmitters and three receivers. Two receivers share the name "Hall", which the ambiguity
// case depends on. Their indexes match the constants above, and each device's group starts at the
// number it is built with.
std::vector<sim::SimDevice> fleet() {
    return {loopbackDevice(1, "Stage", 2), loopbackDevice(1, "Lectern", 5), loopbackDevice(0, "Hall", 3),
            loopbackDevice(0, "Hall", 4), loopbackDevice(0, "Foyer", 6)};
}

// The mode has both transmitters and two receivers. Hall is matched by the MAC of the first Hall
// and Foyer by its own MAC, both set to group 5, so the second Hall is outside the mode.
fleet::Mode evening() {
    fleet::Mode mode;
    mode.name = "Evening";
    mode.tx = ModeRows{{"2", "Stage", "2", "020ABC000102"}, {"5", "Lectern", "5", "020ABC000105"}};
    mode.rx = ModeRows{{"3", "Hall", "5", "020ABC000003"}, {"6", "Foyer", "5", "020ABC000006"}};
    return mode;
}

// Finds the device whose "mac" member equals the text exactly, so the caller must pass the
// service's 12-digit upper-case form. If nothing matches, it records a failure and returns an
// empty object, so a later .at() on it fails instead of matching a wrong device.
Json byMac(const Json& list, const std::string& mac) {
    for (const Json& device : list)
        if (device.at("mac") == mac) return device;
    ADD_FAILURE() << mac << " is not in " << list.dump();
    return Json::object();
}

// A name that travels percent-encoded in the URL.
fleet::Mode lateShow() {
    // The mode holds a single receiver row, which is enough for it to be listed and fetched by its
    // encoded name.
    fleet::Mode mode;
    mode.name = "Late show";
    mode.rx = ModeRows{{"6", "Foyer", "2", "020ABC000006"}};
    return mode;
}

class ApiTest : public ::testing::Test {
protected:
    // Reads the group from the simulated device itself, not from the service's list. This way the
    // tests see what actually reached the device.
    uint16_t group(int device) { return lan_.sim().device(device).groupId; }
    // Records a failure when there is no reply or the body is not JSON. It then returns a null
    // Json so the test can go on to its next expectation.
    Json json(const httplib::Result& res) {
        EXPECT_TRUE(res);
        if (!res) return Json();
        const auto parsed = parseJson(res->body);
        EXPECT_TRUE(parsed) << res->body;
        return parsed.value_or(Json());
    }

    // Each test gets its own simulated LAN and service, with these devices and both modes loaded.
    ServedLan lan_{fleet(), {evening(), lateShow()}};
};

// The Foyer is moved to the Stage's group before any request. This is why the single-device
// answers below report the Stage as the transmitter shown.
TEST_F(ApiTest, DevicesAsTheScanFoundThem) {
    // Foyer shows Stage.
    sim::SimDevice foyer = lan_.sim().device(kFoyer);
    foyer.groupId = group(kStage);
    lan_.sim().setDevice(kFoyer, foyer);
    auto http = lan_.client();
    const auto all = http->Get("/api/devices");
    ASSERT_EQ(all->status, 200);
    const Json list = json(all);
    ASSERT_EQ(list.size(), 5u);
    const Json stage = byMac(list, "020ABC000102");
    EXPECT_EQ(stage.at("kind"), "Tx");
    EXPECT_EQ(stage.at("deviceId"), 2);
    EXPECT_EQ(stage.at("name"), "Stage");
    EXPECT_EQ(stage.at("groupId"), 2);
    // The Stage was built with 2, which shows up as its device id, its group and the last part of
    // its loopback address.
    EXPECT_EQ(stage.at("ip"), "127.0.0.2");

    struct Case {
        std::string path;
        int status;
        std::string field;  // in the answer: the device's name, or a part of the error
    };
    // The same device can be reached by its upper-case MAC or by a colon-separated lower-case one.
    // An unknown but well-formed MAC gives 404, and a malformed one gives 400.
    const Case cases[] = {
        {"/api/devices/020ABC000006", 200, "Foyer"},
        {"/api/devices/02:0a:bc:00:00:06", 200, "Foyer"},
        {"/api/devices/020ABC000099", 404, "no device with MAC 020ABC000099"},
        {"/api/devices/not-a-mac", 400, "12 hex digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto res = http->Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        const Json body = json(res);
        if (c.status == 200) {
            EXPECT_EQ(body.at("name"), c.field);
            // The live state, read from the device for this request.
            EXPECT_EQ(body.at("hdcp"), "on");
            EXPECT_EQ(body.at("videoLock"), "locked");
            EXPECT_TRUE(body.at("link").is_string());
            EXPECT_EQ(body.at("txShown"), "127.0.0.2");
            EXPECT_EQ(body.at("txShownName"), "Stage");
        } else EXPECT_THAT(body.at("error").get<std::string>(), HasSubstr(c.field));
    }
}

// A device with its live state has the members kweave watch shows, from
// the settings table, and costs the same requests as the window's status.
TEST_F(ApiTest, OneDeviceCarriesTheLiveSettingsOfItsKind) {
    // The Tx pass expects no extra read of this address and the Rx pass exactly one. The count is
    // taken before each request and compared after it.
    constexpr int kRxTransmitterAddress = 263;
    auto http = lan_.client();
    for (const auto& [mac, family] :
         {std::pair{"020ABC000102", core::Family::Tx}, {"020ABC000006", core::Family::Rx}}) {
        SCOPED_TRACE(mac);
        const int asked = lan_.sim().requestCount(kRxTransmitterAddress);
        const Json body = json(http->Get(std::string("/api/devices/") + mac));
        std::vector<std::string> members = clitest::deviceMembers();
        for (const std::string& key : clitest::settingMembers(core::liveSettings(), family)) members.push_back(key);
        // The member names must equal the common device members followed by the live settings of
        // that family, in that order.
        EXPECT_EQ(clitest::memberNames(body), members);
        EXPECT_EQ(lan_.sim().requestCount(kRxTransmitterAddress) - asked, family == core::Family::Rx ? 1 : 0);
    }
}

TEST_F(ApiTest, RouteIsReadBackFromTheDevices) {
    // lan_.post sends the token, unlike the plain client posts in the refused-requests test. Foyer
    // then moves to Lectern's group 5.
    const auto one = lan_.post("/api/route", R"({"rx":"Foyer","tx":"Lectern"})");
    ASSERT_EQ(one->status, 200) << one->body;
    EXPECT_EQ(group(kFoyer), 5);
    const Json answer = json(one);
    // The route reports the group read back from the device after the write, not the group that
    // was asked for.
    EXPECT_EQ(answer.at("routes")[0].at("readBack"), 5);
    EXPECT_EQ(answer.at("routes")[0].at("result"), "took");

    // Several receivers at once, by MAC in any spelling.
    const auto many = lan_.post("/api/route", R"([{"rx":["020ABC000003","02-0a-bc-00-00-04"],"tx":"Stage"},
                                                   {"rx":"Foyer","tx":"020abc000102"}])");
    ASSERT_EQ(many->status, 200) << many->body;
    // The first pair names two receivers and the second names one, so three routes come back.
    // Hyphenated and lower-case MACs resolve the same as plain ones.
    EXPECT_EQ(json(many).at("routes").size(), 3u);
    EXPECT_EQ(group(kHallA), 2);
    EXPECT_EQ(group(kHallB), 2);
    EXPECT_EQ(group(kFoyer), 2);

    // The service's list follows without a rescan.
    const Json list = json(lan_.client()->Get("/api/devices"));
    // Every receiver now shows group 2 in the service's own list without a new scan, which means
    // the service updates its copy from the routes it made.
    for (const Json& device : list)
        if (device.at("kind") == "Rx") {
            EXPECT_EQ(device.at("groupId"), 2) << device.dump();
        }

    const std::string audit = lan_.audit();
    EXPECT_THAT(audit, HasSubstr(" 127.0.0.1 route \"Foyer\" <- \"Lectern\": 200 took\n"));
    // The audit log must record the route without ever holding the bearer token.
    EXPECT_THAT(audit, Not(HasSubstr(lan_.token())));
}

// Every case below must be refused before any write reaches a device. The final checks find no
// group write among the recorded requests and the Foyer still in its starting group 6.
TEST_F(ApiTest, RefusedRequestsChangeNothing) {
    const std::string good = R"({"rx":"Foyer","tx":"Stage"})";
    struct Case {
        std::string name;
        httplib::Headers headers;
        std::string body;
        int status;
        std::string error;  // a part of the error message
    };
    const httplib::Headers token = lan_.auth();
    const Case cases[] = {
        {"no token", {}, good, 401, "token"},
        {"wrong token", {{"Authorization", "Bearer 0123"}}, good, 401, "token"},
        {"token without scheme", {{"Authorization", lan_.token()}}, good, 401, "token"},
        {"other site's page",
         {{"Authorization", "Bearer " + lan_.token()}, {"Origin", "http://example.com"}},
         good,
         403,
         "another site"},
        {"unknown receiver", token, R"({"rx":"Nobody","tx":"Stage"})", 404, "no receiver named"},
        {"unknown transmitter", token, R"({"rx":"Foyer","tx":"020ABC000199"})", 404, "no transmitter"},
        {"ambiguous receiver", token, R"({"rx":"Hall","tx":"Stage"})", 400,
         "2 receivers are named \"Hall\": 020ABC000003, 020ABC000004"},
        {"receiver as transmitter", token, R"({"rx":"Foyer","tx":"Foyer"})", 400, "is not a transmitter"},
        {"bad JSON", token, R"({"rx":"Foyer",)", 400, "not JSON"},
        {"key twice", token, R"({"rx":"Foyer","rx":"Hall","tx":"Stage"})", 400, "not JSON"},
        {"extra key", token, R"({"rx":"Foyer","tx":"Stage","now":true})", 400, "nothing else"},
        {"number for a name", token, R"({"rx":7,"tx":"Stage"})", 400, "names"},
        {"name too long", token, R"({"rx":")" + std::string(33, 'x') + R"(","tx":"Stage"})", 400, "1 to 32 bytes"},
        {"control character", token, R"({"rx":"Foy\u0001er","tx":"Stage"})", 400, "no control characters"},
        {"one bad pair of several", token, R"([{"rx":"Foyer","tx":"Stage"},{"rx":"Nobody","tx":"Stage"}])", 404,
         "Nobody"},
        {"oversized body", token, R"({"rx":"Foyer","tx":"Stage","pad":")" + std::string(70000, ' ') + "\"}", 413,
         "64 KiB"},
    };
    // Cleared so that the check after the loop sees only the requests caused by these cases.
    lan_.sim().clearRequests();
    auto http = lan_.client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto res = http->Post("/api/route", c.headers, c.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        const Json body = json(res);
        EXPECT_THAT(body.value("error", ""), HasSubstr(c.error));
        // For an ambiguous name the answer also lists the candidates. Here there are two, and the
        // second is the second Hall.
        if (c.name == "ambiguous receiver") {
            ASSERT_EQ(body.at("candidates").size(), 2u);
            EXPECT_EQ(body.at("candidates")[1].at("mac"), "020ABC000004");
        }
    }
    for (const sim::RecordedRequest& request : lan_.sim().requests()) EXPECT_NE(request.code, kSetGroupCode);
    EXPECT_EQ(group(kFoyer), 6);
    // An Origin refusal is logged with method and path, while a missing or wrong token is logged
    // under "route". The expectations check both forms.
    EXPECT_THAT(lan_.audit(), HasSubstr(" 127.0.0.1 POST /api/route: 403 page of another site\n"));
    EXPECT_THAT(lan_.audit(), HasSubstr(" 127.0.0.1 route: 401 "));
    // Nothing else may change without the token either.
    EXPECT_EQ(http->Post("/api/modes/Evening/apply", "", "application/json")->status, 401);
    EXPECT_EQ(http->Post("/api/scan", "", "application/json")->status, 401);
    EXPECT_EQ(group(kHallA), 3);
}

TEST_F(ApiTest, AnswersOnlyToLoopbackNames) {
    auto http = lan_.client();
    // A Host of localhost with the service's port is accepted. The next request, with the same
    // port but a non-loopback name, is refused with 403.
    EXPECT_EQ(http->Get("/api/devices", {{"Host", "localhost:" + std::to_string(lan_.port())}})->status, 200);
    // A page of another site that made its name point at 127.0.0.1.
    EXPECT_EQ(http->Get("/api/devices", {{"Host", "attacker.example:" + std::to_string(lan_.port())}})->status, 403);
    const auto page = http->Get("/");
    ASSERT_EQ(page->status, 200);
    // The page is served with a Content-Security-Policy that allows nothing by default and with no
    // CORS header.
    EXPECT_THAT(page->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'none'"));
    EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
    EXPECT_EQ(http->Get("/app.js")->status, 200);
    EXPECT_EQ(http->Get("/api/nothing")->status, 404);
}

TEST_F(ApiTest, ModesListShowDiffAndApply) {
    auto http = lan_.client();
    const Json list = json(http->Get("/api/modes"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("name"), "Evening");
    EXPECT_EQ(json(http->Get("/api/modes/Evening")).at("rx").size(), 2u);
    // The space in the mode name arrives as %20 and must be decoded before the lookup.
    EXPECT_EQ(json(http->Get("/api/modes/Late%20show")).at("name"), "Late show");

    const Json diff = json(http->Get("/api/modes/Evening/diff"));
    // Only the two receivers named in Evening have a group other than 5. The transmitters already
    // sit in their rows' groups, so only two changes are listed.
    ASSERT_EQ(diff.at("changes").size(), 2u);  // both receivers to group 5
    EXPECT_EQ(diff.at("changes")[0].at("new"), "5");
    EXPECT_EQ(group(kHallA), 3) << "a diff sends nothing";

    const auto applied = lan_.post("/api/modes/Evening/apply", "");
    ASSERT_EQ(applied->status, 200) << applied->body;
    EXPECT_EQ(group(kHallA), 5);
    EXPECT_EQ(group(kFoyer), 5);
    // The second Hall is outside the mode, so applying Evening leaves it in group 4.
    EXPECT_EQ(group(kHallB), 4);
    EXPECT_EQ(json(applied).at("devices")[2].at("result"), "took");
    // Once applied, the devices match the mode, so a new diff finds nothing to change.
    EXPECT_EQ(json(http->Get("/api/modes/Evening/diff")).at("changes").size(), 0u);

    for (const std::string path : {"/api/modes/Morning", "/api/modes/Morning/diff"})
        EXPECT_EQ(http->Get(path)->status, 404) << path;
    EXPECT_EQ(lan_.post("/api/modes/Morning/apply", "")->status, 404);
}

// A mode file that cannot be loaded holds no modes for the service too, as
// in the window and kweave: the replies say so (a Warning header, and the
// reason beside "no mode named"), the log says so once, and the file is
// left as it is.
TEST_F(ApiTest, AModeFileThatCannotBeLoadedHoldsNoModesAndIsLeftAsItIs) {
    // The XML is cut off before its closing tags, so the file cannot be parsed.
    const std::string damaged = "<ROOT ID=\"12345\"><MODE NAME=\"Evening\">";
    clitest::writeFile(lan_.modeFile(), damaged);
    auto http = lan_.client();
    const std::string warning = "199 kweave \"the mode file cannot be read, so no saved modes are shown\"";

    const auto list = http->Get("/api/modes");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->body, "[]\n");
    EXPECT_EQ(list->get_header_value("Warning"), warning);
    for (const std::string path : {"/api/modes/Evening", "/api/modes/Evening/diff"}) {
        SCOPED_TRACE(path);
        const auto res = http->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->get_header_value("Warning"), warning);
        EXPECT_EQ(json(res).at("error"),
                  "there is no mode named \"Evening\"; the mode file cannot be read, so no saved modes are shown");
    }
    const auto applied = lan_.post("/api/modes/Evening/apply", "");
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->status, 404);
    EXPECT_THAT(applied->body, HasSubstr("the mode file cannot be read"));
    EXPECT_EQ(clitest::readFile(lan_.modeFile()), damaged);
    // Reading a damaged file creates no new file and no backup: only the audit log, the mode file
    // and the token file exist.
    EXPECT_EQ(clitest::folderEntries(lan_.modeFile().substr(0, lan_.modeFile().rfind('/'))),
              (std::vector<std::string>{"audit.log", "modes.xml", "token"}));

    const std::string note = "kweave serve: the mode file " + lan_.modeFile() +
                             " cannot be read, so no saved modes are shown; saving a mode starts a new mode file and "
                             "keeps the old one as " +
                             lan_.modeFile() + ".bak\n";
    const std::string audit = lan_.audit();
    ASSERT_NE(audit.find(note), std::string::npos) << audit;
    // The first and last positions of the note are equal only when it appears exactly once, even
    // though four requests above met the damaged file.
    EXPECT_EQ(audit.find(note), audit.rfind(note)) << "once per damaged file";

    // A valid file written in place is read on the next request. Its one mode is listed and the
    // Warning header is gone.
    clitest::writeFile(lan_.modeFile(), fleet::modeDocumentBytes({evening()}));
    const auto mended = http->Get("/api/modes");
    ASSERT_TRUE(mended);
    EXPECT_EQ(json(mended).size(), 1u);
    EXPECT_FALSE(mended->has_header("Warning"));
}

TEST_F(ApiTest, CheckAndScan) {
    auto http = lan_.client();
    const Json check = json(http->Get("/api/check"));
    EXPECT_EQ(check.at("transmitters"), 2);
    // The receivers sit in groups 3, 4 and 6, while the transmitters use 2 and 5, so the check
    // must report problems.
    EXPECT_FALSE(check.at("problems").empty()) << "the receivers' groups have no transmitter";

    sim::SimDevice renamed = lan_.sim().device(kLectern);
    renamed.name = "Pulpit";
    lan_.sim().setDevice(kLectern, renamed);
    // The Lectern is renamed only on the simulated device. The new name must appear both in the
    // scan's answer and in the later single-device answer.
    const auto scanned = lan_.post("/api/scan", "");
    ASSERT_EQ(scanned->status, 200);
    EXPECT_EQ(byMac(json(scanned), "020ABC000105").at("name"), "Pulpit");
    EXPECT_EQ(json(http->Get("/api/devices/020ABC000105")).at("name"), "Pulpit");
}

// Reads the event stream until an event of that type arrives; its data.
class EventReader {
public:
    // A thread streams /api/events and appends each chunk to text_. On the first hello event it
    // fulfils readyPromise_. When the wanted type's data line appears it fulfils found_ and
    // returns false, which ends the stream.
    EventReader(const ServedLan& lan, std::string type) : type_(std::move(type)), http_(lan.client()) {
        thread_ = std::thread([this] {
            http_->Get("/api/events", [this](const char* data, size_t size) {
                text_.append(data, size);
                if (text_.find("event: hello") != std::string::npos && !ready_) {
                    ready_ = true;
                    readyPromise_.set_value();
                }
                const size_t at = text_.find("event: " + type_ + "\ndata: ");
                if (at == std::string::npos) return true;
                // 14 is the length of "event: " plus "\ndata: ". For "route-applied" (13
                // characters) the data starts 27 characters after the match.
                const size_t start = at + type_.size() + 14;
                found_.set_value(text_.substr(start, text_.find('\n', start) - start));
                return false;
            });
        });
    }
    // Stopping the client ends the blocking streaming request, so the thread can be joined even if
    // no matching event arrived.
    ~EventReader() {
        http_->stop();
        thread_.join();
    }
    // Waits up to ten seconds for the hello event. Each promise's future can be taken only once,
    // so a second call to this or to data() throws std::future_error.
    bool waitReady() {
        return readyPromise_.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
    std::string data() {
        auto future = found_.get_future();
        // Returns an empty string if no matching event arrives within ten seconds, which lets
        // callers count misses instead of hanging.
        return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready ? future.get() : "";
    }

private:
    std::string type_;
    std::unique_ptr<httplib::Client> http_;
    std::string text_;
    bool ready_ = false;
    std::promise<void> readyPromise_;
    std::promise<std::string> found_;
    std::thread thread_;
};

TEST_F(ApiTest, ListenersSeeARouteMadeByAnotherClient) {
    EventReader routes(lan_, "route-applied");
    EventReader changes(lan_, "device-changed");
    // Both streams must have received hello before the route is posted, so that the events it
    // causes cannot be sent before the readers are listening.
    ASSERT_TRUE(routes.waitReady());
    ASSERT_TRUE(changes.waitReady());
    ASSERT_EQ(lan_.post("/api/route", R"({"rx":"Foyer","tx":"Stage"})")->status, 200);

    const auto route = parseJson(routes.data());
    ASSERT_TRUE(route);
    EXPECT_EQ(route->at("by"), "127.0.0.1");
    EXPECT_EQ(route->at("routes")[0].at("rx").at("name"), "Foyer");
    const auto change = parseJson(changes.data());
    ASSERT_TRUE(change);
    EXPECT_EQ(change->at("device").at("mac"), "020ABC000006");
    EXPECT_EQ(change->at("device").at("groupId"), 2);
    // The change event names only the member that differs: the Foyer moved from group 6 to the
    // Stage's 2.
    EXPECT_EQ(change->at("changed"), Json::array({"groupId"}));
}

TEST_F(ApiTest, AHundredListenersAllSeeTheChange) {
    std::vector<std::unique_ptr<EventReader>> readers;
    // All hundred streams are opened and confirmed ready before the single route is posted.
    for (int i = 0; i < 100; ++i) readers.push_back(std::make_unique<EventReader>(lan_, "route-applied"));
    for (auto& reader : readers) ASSERT_TRUE(reader->waitReady());
    ASSERT_EQ(lan_.post("/api/route", R"({"rx":"Foyer","tx":"Lectern"})")->status, 200);
    int saw = 0;
    for (auto& reader : readers) saw += reader->data().empty() ? 0 : 1;
    EXPECT_EQ(saw, 100);
}

TEST_F(ApiTest, AFloodLeavesItAnsweringAndTheDevicesConsistent) {
    // The loop makes 8 clients × 30 requests. A request is a route when (i + c) % 3 == 0, and its
    // transmitter alternates with parity. For example, client 0 routes at i = 0 to Lectern and at
    // i = 3 to Stage.
    constexpr int kClients = 8;
    constexpr int kRequestsEach = 30;
    std::atomic<int> routed{0}, busy{0}, other{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            auto http = lan_.client();
            for (int i = 0; i < kRequestsEach; ++i) {
                const bool route = (i + c) % 3 == 0;
                const std::string tx = (i + c) % 2 ? "Stage" : "Lectern";
                const auto res = route ? http->Post("/api/route", lan_.auth(), R"({"rx":"Foyer","tx":")" + tx + "\"}",
                                                    "application/json")
                                       : http->Get("/api/devices");
                // Only a successful route adds to routed. A 409 counts as busy, and any other
                // status or a missing reply counts as other, which must stay zero.
                if (res && (res->status == 200)) routed += route ? 1 : 0;
                else if (res && res->status == 409) ++busy;
                else ++other;
            }
        });
    }
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(other, 0);
    EXPECT_GT(routed, 0);
    // Whatever won last, the service's list and the device agree.
    const Json foyer = json(lan_.client()->Get("/api/devices/020ABC000006"));
    EXPECT_EQ(foyer.at("groupId"), group(kFoyer));
    // Every route sends Foyer to Stage's group 2 or Lectern's group 5, so the last write must have
    // left one of the two.
    EXPECT_TRUE(group(kFoyer) == 2 || group(kFoyer) == 5);
}

TEST(ApiWithoutDeviceLinkTest, AnswersUnavailableWhileTheReplyPortIsTaken) {
    // The third argument makes the reply port unavailable, so the service runs without its device
    // link.
    ServedLan lan({loopbackDevice(1, "Stage", 2), loopbackDevice(0, "Foyer", 6)}, {}, true);
    const auto devices = lan.client()->Get("/api/devices");
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->status, 503);
    EXPECT_THAT(devices->body, HasSubstr("device link is not started"));
    const auto route = lan.post("/api/route", R"({"rx":"Foyer","tx":"Stage"})");
    EXPECT_EQ(route->status, 503);
    // Index 1 here is the Foyer, which stays in its starting group 6 because the route got 503.
    EXPECT_EQ(lan.sim().device(1).groupId, 6);
    // Without the token it is still 401: nothing says more to a stranger.
    EXPECT_EQ(lan.client()->Post("/api/route", R"({"rx":"Foyer","tx":"Stage"})", "application/json")->status, 401);
}

}  // namespace
}  // namespace kweave::servetest
