#include "link_context.h"

#include <cstdarg>

namespace kweave {

LinkContext::~LinkContext() {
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

}  // namespace

LinkContext& currentLinkContext() { return t_current != nullptr ? *t_current : defaultLinkContext(); }

LinkContextScope::LinkContextScope(LinkContext* link) : previous_(t_current) {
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
