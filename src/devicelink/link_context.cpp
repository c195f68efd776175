/*
 * Tracks which link each thread works on, through a thread-local pointer that scopes set and
 * restore. A never-destroyed default context backs threads that have no scope. A global count of
 * non-default links with open sockets lets checked builds abort a thread that reaches the link
 * unscoped while another link is open.
 */
#include "link_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kweave {

LinkContext::~LinkContext() {
    // The sockets are stopped before the parser bodies and the device arrays are freed.
    stopLink(*this);
    for (ReplyParser& parser : parsers) ResetParser(&parser);
    IptvFreeDeviceArray(&devices.txDevices);
    IptvFreeDeviceArray(&devices.rxDevices);
}

LinkContext& defaultLinkContext() {
    // Never destroyed: threads the program did not join may still be in an
    // exchange when static destructors run.
    static LinkContext* const instance = new LinkContext;
    return *instance;
}

namespace {

thread_local LinkContext* t_current = nullptr;

std::atomic<int> g_otherLinksOpen{0};

#ifdef KWEAVE_LINK_CHECKS
constexpr bool kLinkChecks = true;
#else
constexpr bool kLinkChecks = false;
#endif

[[noreturn]] void linkNotGiven(int open) {
    std::fprintf(stderr,
                 "kweave: a thread reached the device link without being given one while %d other link%s open; "
                 "start it with startThreadInLink or give it a LinkContextScope\n",
                 open, open == 1 ? " is" : "s are");
    std::fflush(stderr);
    // Aborts rather than returning, so no exchange goes out through the wrong context.
    std::abort();
}

}  // namespace

LinkContext& currentLinkContext() {
    if (t_current != nullptr) return *t_current;
    if constexpr (kLinkChecks) {
        if (const int open = g_otherLinksOpen.load(); open > 0) linkNotGiven(open);
    }
    return defaultLinkContext();
}

bool linkChecksOn() { return kLinkChecks; }

int otherLinksOpen() { return g_otherLinksOpen.load(); }

void noteSocketsOpened(LinkContext& link) {
    // countedOpen makes repeated calls count once. The default context is never counted, so the
    // check in currentLinkContext only concerns the other links.
    if (link.countedOpen || &link == &defaultLinkContext()) return;
    link.countedOpen = true;
    g_otherLinksOpen.fetch_add(1);
}

void noteSocketsClosed(LinkContext& link) {
    if (!link.countedOpen) return;
    link.countedOpen = false;
    g_otherLinksOpen.fetch_sub(1);
}

LinkContextScope::LinkContextScope(LinkContext* link) : previous_(t_current) {
    // The previous pointer is saved even for a null link, so nested scopes undo in reverse order
    // and the destructor restores exactly what was there.
    if (link != nullptr) t_current = link;
}

LinkContextScope::~LinkContextScope() { t_current = previous_; }

void linkPrintf(LinkContext& link, const char* format, ...) {
    va_list args;
    va_start(args, format);
    channelPrintf(*link.diagnostics, format, args);
    va_end(args);
}

}  // namespace kweave
