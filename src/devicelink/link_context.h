// Everything one device link keeps between calls: its two receiving
// sockets, where it sends and what it announces, the locks that order its
// exchanges, the reply parsers, the device table and where its diagnostic
// lines go. The Iptv… functions work on the default context; another
// context can be started on its own ports and announced address beside it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

#include "devicelink.h"
#include "diagnostics.h"
#include "frame_pieces.h"
#include "network_settings.h"
#include "reply_router.h"
#include "socket.h"

namespace kweave {

// The devices found by discovery: one array of transmitters, one of
// receivers, one lock for both.
struct DeviceInfoDb {
    DeviceArray txDevices;
    DeviceArray rxDevices;
    std::mutex mutex;
    bool initialised = false;
};

// A by-MAC reply carries nothing that ties it to its request, and every
// device's reply lands on the same socket. An exchange that a damaged frame
// ended early leaves its device's answer on the way; until that answer has
// arrived or its window has closed, the next by-MAC request waits and drops
// what comes, so the answer cannot be taken for another device's reply.
struct OutstandingReply {
    bool pending = false;
    int code = 0;
    std::chrono::steady_clock::time_point windowEnd;
};

struct LinkContext {
    LinkContext() = default;
    ~LinkContext();
    LinkContext(const LinkContext&) = delete;
    LinkContext& operator=(const LinkContext&) = delete;

    std::atomic<platform::SocketHandle> tcpListener{platform::kNoSocket};
    std::atomic<platform::SocketHandle> udpSocket{platform::kNoSocket};
    // Every exchange holds it shared while it uses the sockets; start and
    // stop hold it alone, so a socket is never closed under an exchange.
    std::shared_mutex socketsInUse;

    std::mutex settingsMutex;  // guards settings, localIp and broadcastSource
    NetworkSettings settings;
    uint8_t localIp[4] = {};
    // The address the datagram commands (discovery and by-MAC) are sent
    // from, chosen when the link starts: see sendingSource in
    // transport_config.h.
    std::optional<Ipv4> broadcastSource;

    // By-MAC exchanges and discovery share the UDP socket and their replies
    // cannot be told apart: they run one at a time under this lock.
    std::mutex dataIo;
    OutstandingReply outstanding;  // guarded by dataIo

    // By-IP exchanges: one at a time per device, any number of devices.
    ReplyRouter replies;

    std::atomic<int> reassemblyTimeoutMs{0};
    std::mutex parsersMutex;
    ReplyParser parsers[2];  // the shared ones, per SocketKind, for ParseReplyBytes

    DeviceInfoDb devices;

    DiagnosticChannel* diagnostics = &processDiagnostics();

    // Counted among the other links open; guarded by socketsInUse.
    bool countedOpen = false;
};

// The context behind the Iptv… functions when no LinkContextScope is active
// on the calling thread.
LinkContext& defaultLinkContext();

// The context the Iptv… functions work on from this thread: the one of the
// innermost LinkContextScope, else the default one.
//
// A link is passed, never guessed: while a context other than the default
// one has its sockets open, a thread that reaches the link without a scope
// would silently talk through the default context, most likely the wrong
// adapter. Builds with link checks (every build with the tests) stop the
// program there with a line on stderr; others keep the default context. A
// thread that means the default link says so with a scope on it.
LinkContext& currentLinkContext();

// While it lives, the Iptv… functions called from this thread work on the
// given context; so code written against the Iptv… calls (the device core,
// the command line) talks through another adapter unchanged. A null context
// leaves the current one in place. Threads started inside a scope do not
// inherit it: start them with startThreadInLink.
class LinkContextScope {
public:
    explicit LinkContextScope(LinkContext* link);
    ~LinkContextScope();
    LinkContextScope(const LinkContextScope&) = delete;
    LinkContextScope& operator=(const LinkContextScope&) = delete;

private:
    LinkContext* previous_;
};

// Starts a thread whose Iptv… calls work on link from its first line to its
// last. A null link gives the thread none: it then works on the default
// context, which only holds while no other context is open (see above).
template <typename Work>
std::thread startThreadInLink(LinkContext* link, Work work) {
    return std::thread([link, work = std::move(work)]() mutable {
        const LinkContextScope use(link);
        work();
    });
}

// Whether this build stops a thread that reaches a link it was not given.
bool linkChecksOn();

// How many contexts other than the default one have their sockets open.
int otherLinksOpen();

void linkPrintf(LinkContext& link, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Opens the context's receiving sockets on its settings' ports, announcing
// givenIp (nullptr: the PC's own address) unless the settings name one.
// 0 when both sockets are open.
int startLink(LinkContext& link, const uint8_t* givenIp);
void stopLink(LinkContext& link);

// Kept by startLink and stopLink (holding socketsInUse alone): the count of
// other links open that currentLinkContext checks against.
void noteSocketsOpened(LinkContext& link);
void noteSocketsClosed(LinkContext& link);

// One request/response exchange. By IP (kind SocketTcp, peer = dest) only a
// reply connection from peer is read; by MAC (peer nullptr) any datagram.
int exchangeOn(LinkContext& link, const uint8_t dest[4], int kind, const CommandRequest* request, CommandReply* reply,
               int expectedCode, const uint8_t* peer);

// Sends one command frame to dest, whole or in its pieces.
void writeCommand(LinkContext& link, const uint8_t dest[4], int kind, const uint8_t* bytes, int count);
void writeFrame(LinkContext& link, const uint8_t dest[4], int kind, const FramePieces& frame);

// A scan of durationMs in rounds of a second. With keepGoing, it is asked
// before each round after the first and the scan ends (sorted as usual) once
// it says no, so a scan nobody waits for any more does not run for hours.
int scanDevicesOn(LinkContext& link, int kindSelector, int durationMs, const std::function<bool()>& keepGoing = {});

// The sort at the end of a scan, under the table's lock.
void sortDeviceInfoDb(DeviceInfoDb& db);
void addDiscoveredDevice(LinkContext& link, const CommandReply* reply);

}  // namespace kweave
