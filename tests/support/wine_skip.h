// Skips a case Wine cannot honour, saying why, and only under Wine: on a
// real Windows and on Linux the case runs.
#pragma once

#include <gtest/gtest.h>

#include "host_system.h"

#define KWEAVE_SKIP_UNDER_WINE(reason) \
    if (::kweave::platform::runsUnderWine()) GTEST_SKIP() << "Wine: " << (reason)

namespace kweave::test {

// For cases that tell simulated devices apart by who sent a datagram.
inline constexpr const char* kWineUdpSender =
    "a datagram leaves from 127.0.0.1 whatever loopback address its socket is bound to, and this case tells the "
    "devices apart by their datagrams' sender";

}  // namespace kweave::test
