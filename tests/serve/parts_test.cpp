// The service's parts that need no devices: the event queues, the token,
// the listen address, the device comparison.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "access_token.h"
#include "service_devices.h"
#include "event_hub.h"
#include "file.h"
#include "open_to_others.h"
#include "process_id.h"
#include "serve_options.h"
#include "service.h"

namespace kweave::serve {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each listener queues at most four events, and the hub takes at most eight listeners. slow reads
// nothing until all ten events are published, so it keeps sequences 1 to 4 and counts 6 dropped.
// quick drains after every publish and so sees all ten.
TEST(EventHubTest, ASlowListenerLosesEventsAndSeesTheGapWhileOthersGetAll) {
    EventHub hub(4, 8);
    auto slow = hub.subscribe();
    auto quick = hub.subscribe();
    std::vector<uint64_t> quickSaw;
    for (int i = 0; i < 10; ++i) {
        hub.publish("route-applied", "{}");
        // A zero wait returns only what is already queued.
        for (const Event& event : quick->next(0ms)) quickSaw.push_back(event.sequence);
    }
    EXPECT_EQ(quickSaw.size(), 10u);
    // The slow one got the first four, lost the rest, then catches up.
    std::vector<uint64_t> slowSaw;
    for (const Event& event : slow->next(0ms)) slowSaw.push_back(event.sequence);
    EXPECT_THAT(slowSaw, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(slow->dropped(), 6u);
    // Sequence numbers run across the whole hub. Ten events came before this one, so it is 11 even
    // for the listener that lost 5 to 10.
    hub.publish("device-changed", "{}");
    const std::vector<Event> after = slow->next(0ms);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].sequence, 11u) << "the jump from 4 tells the listener it missed some";
}

// A hub limited to two listeners, where close must release a listener that is blocked in next.
TEST(EventHubTest, ClosingWakesEveryListenerAndRefusesNewOnes) {
    EventHub hub(4, 2);
    auto first = hub.subscribe();
    auto second = hub.subscribe();
    // A third subscription beyond the limit of two gets null.
    EXPECT_EQ(hub.subscribe(), nullptr) << "at most two listeners";
    // Dropping the last pointer to a listener frees its slot, so the count falls to one.
    second.reset();
    EXPECT_EQ(hub.subscriberCount(), 1u);
    // The 50 ms delay lets first->next start waiting before close arrives. The empty result then
    // comes from close, well before the 10 s wait ends.
    std::thread closer([&] {
        std::this_thread::sleep_for(50ms);
        hub.close();
    });
    EXPECT_TRUE(first->next(10s).empty());
    EXPECT_TRUE(first->closed());
    closer.join();
    // After close, even a free slot is refused.
    EXPECT_EQ(hub.subscribe(), nullptr);
}

// Each test gets its own folder, named by process id and test name, so parallel runs and sibling
// tests never share token files.
class TokenTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kweave-token-" + std::to_string(platform::currentProcessId()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing in SetUp removes leftovers of a crashed earlier run, so the first load really
        // creates the token.
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(TokenTest, CreatedPrivateOnFirstUseAndReadAfterwards) {
    // The conf folder does not exist yet, so loadOrCreateToken has to create it as well as the
    // file.
    const std::string path = (folder_ / "conf" / "serve.token").string();
    std::string first, again, error;
    ASSERT_TRUE(loadOrCreateToken(path, first, error)) << error;
    EXPECT_EQ(first.size(), 64u);
    const platform::OpenedFile opened = platform::openForReading(path);
    ASSERT_FALSE(opened.error.failed()) << opened.error.text();
    const platform::FileInfo info = platform::fileInfo(opened.file);
    // permissions is 0 where the system has no mode bits. Only othersMayAccess is checked there.
    EXPECT_FALSE(info.othersMayAccess);
    // Where the system has modes, exactly the owner's read and write, in a
    // folder only the owner may enter.
    if (info.permissions != 0) {
        EXPECT_EQ(info.permissions & 0777, 0600u);
        // The 0077 mask keeps only the group and other bits of conf, which must all be clear.
        EXPECT_EQ(platform::fileInfo((folder_ / "conf").string()).permissions & 0077, 0u);
    }
    ASSERT_TRUE(loadOrCreateToken(path, again, error)) << error;
    EXPECT_EQ(again, first);

    std::string other;
    // A second file in another place must hold a different 64-character token.
    ASSERT_TRUE(loadOrCreateToken((folder_ / "other.token").string(), other, error));
    EXPECT_NE(other, first) << "every token is random";
}

TEST_F(TokenTest, RefusesAFileOthersCanReadAndAnEmptyOne) {
    std::filesystem::create_directories(folder_);
    const std::string open = (folder_ / "open.token").string();
    std::ofstream(open) << "secret\n";
    // The ofstream's mode depends on the umask, so the file is opened explicitly to make the
    // refusal certain.
    ASSERT_TRUE(kweave::test::makeReadableByEveryone(open));
    std::string token, error;
    EXPECT_FALSE(loadOrCreateToken(open, token, error));
    EXPECT_THAT(error, HasSubstr("chmod 600"));
    const std::string empty = (folder_ / "empty.token").string();
    std::string created;
    // The file is created by the service first so its mode is owner-only. Truncating it keeps that
    // mode, so the second refusal can only come from the file being empty.
    ASSERT_TRUE(loadOrCreateToken(empty, created, error)) << error;  // owner-only, as the service makes it
    std::ofstream(empty, std::ios::trunc) << "\n";
    EXPECT_FALSE(loadOrCreateToken(empty, token, error));
    EXPECT_THAT(error, HasSubstr("holds no token"));
}

// The scheme matches in any case, but the token must match exactly and in full. A shorter, longer
// or differently cased token fails, and so does a second space after the scheme.
TEST(BearerTest, OnlyTheWholeTokenAfterTheScheme) {
    struct Case {
        std::string header;
        bool accepted;
    };
    const Case cases[] = {
        {"Bearer s3cret", true},   {"bearer s3cret", true},
        {"BEARER s3cret", true},   {"Bearer s3cre", false},
        {"Bearer s3cret2", false}, {"Bearer S3cret", false},
        {"s3cret", false},         {"Basic s3cret", false},
        {"Bearer ", false},        {"", false},
        {"Bearer  s3cret", false},
    };
    for (const Case& c : cases) EXPECT_EQ(bearerMatches(c.header, "s3cret"), c.accepted) << c.header;
    // An empty expected token never matches, even when the header carries nothing after the
    // scheme.
    EXPECT_FALSE(bearerMatches("Bearer ", "")) << "an empty token opens nothing";
}

TEST(ListenTest, AddressAndPort) {
    struct Case {
        std::string text;
        bool ok;
        std::string host;
        int port;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1:9080", true, "127.0.0.1", 9080, true},
        {"127.1.2.3:0", true, "127.1.2.3", 0, true},
        {"0.0.0.0:80", true, "0.0.0.0", 80, false},
        {"192.168.1.10:9080", true, "192.168.1.10", 9080, false},
        {"localhost:9080", false, "", 0, false},
        {"127.0.0.1", false, "", 0, false},
        {"127.0.0.1:65536", false, "", 0, false},
        {"127.0.0.1:-1", false, "", 0, false},
        {"127.0.0.1:80x", false, "", 0, false},
        {":9080", false, "", 0, false},
        {"127.0.0.256:9080", false, "", 0, false},
        {"127.0.1:9080", false, "", 0, false},
        {"127.0.0.1 :9080", false, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string host, error;
        int port = -1;
        // port starts at -1 so a parse that succeeds but leaves port unset would fail the port
        // check.
        ASSERT_EQ(parseListen(c.text, host, port, error), c.ok) << error;
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(isLoopbackAddress(host), c.loopback);
    }
}

// Binding to all interfaces with no token file set must make start fail, with an error that names
// the option to add.
TEST(ServiceTest, AnyOtherAddressThanLoopbackNeedsATokenFile) {
    ServeOptions options;
    options.host = "0.0.0.0";
    options.port = 0;
    Service service(options, stdout, stderr);
    std::string error;
    EXPECT_FALSE(service.start(error));
    EXPECT_THAT(error, HasSubstr("--token-file"));
}

// Builds a table entry whose MAC is 02:00:00:00:kind:last. strncpy zero-pads name to the field's
// size.
DeviceEntry device(uint8_t kind, uint8_t last, const char* name, uint16_t group) {
    DeviceEntry entry{};
    entry.kind = kind;
    const uint8_t mac[6] = {2, 0, 0, 0, kind, last};
    std::memcpy(entry.mac, mac, 6);
    std::strncpy(reinterpret_cast<char*>(entry.name), name, sizeof entry.name);
    entry.groupId = group;
    return entry;
}

TEST(DeviceTableTest, FoundChangedAndLostByKindAndMac) {
    // Against before, after keeps (1,2) as it was, renames (0,3) and moves it to group 2, adds
    // (1,4) and drops (0,4). That gives three changes, expected in the order changed, found, lost.
    const DeviceList before = {device(1, 2, "Stage", 2), device(0, 3, "Hall", 3), device(0, 4, "Foyer", 4)};
    // The same MAC as a transmitter is another device.
    const DeviceList after = {device(1, 2, "Stage", 2), device(0, 3, "Hall East", 2), device(1, 4, "Foyer", 4)};
    const std::vector<DeviceChange> changes = fleet::compareDevices(before, after);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, DeviceChangeKind::Changed);
    EXPECT_THAT(changes[0].fields, ElementsAre("name", "groupId"));
    EXPECT_EQ(changes[1].kind, DeviceChangeKind::Found);
    EXPECT_EQ(changes[1].device.kind, 1);
    EXPECT_EQ(changes[2].kind, DeviceChangeKind::Lost);
    EXPECT_EQ(changes[2].device.kind, 0);

    DeviceTable table;
    EXPECT_EQ(table.current(), nullptr);
    // Before any replace there is no list: current is null and amend reports nothing.
    EXPECT_TRUE(table.amend([](DeviceList&) {}).empty()) << "nothing to amend before the first scan";
    // The first replace compares against an empty table, so all three devices come back as found.
    EXPECT_EQ(table.replace(before).size(), 3u) << "the first scan finds every device";
    const auto held = table.current();
    // amend must edit a fresh copy. held still points at the list it was handed, where index 1
    // keeps group 3.
    table.amend([](DeviceList& list) { list[1].groupId = 9; });
    EXPECT_EQ((*held)[1].groupId, 3) << "a list once handed out never changes under its holder";
    EXPECT_EQ((*table.current())[1].groupId, 9);
}

}  // namespace
}  // namespace kweave::serve
