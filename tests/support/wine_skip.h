// Skips a case Wine cannot honour, saying why, and only under Wine: on a
// real Windows and on Linux the case runs.
#pragma once

#include <gtest/gtest.h>

#include "host_system.h"

#define KWEAVE_SKIP_UNDER_WINE(reason) \
    if (::kweave::platform::runsUnderWine()) GTEST_SKIP() << "Wine: " << (reason)
