// The window on the virtual LAN: e2e_window_pc runs on the PC host (so its
// adapter listing sees that host's eth0) and drives the real start-up, the
// scan page, the mode page and Setup Ip against devices on the device host.
#include "lan_fixture.h"

namespace kweave::e2e {
namespace {

using WindowOnLan = LanTest;

TEST_F(WindowOnLan, RoutingChangeSavedModeAndNewSubnetThroughTheRealWindow) {
    const HostRun run = runOnHost(
        pc_, KWEAVE_WINDOW_PC_PATH, {"--gtest_brief=1"},
        {"QT_QPA_PLATFORM=offscreen", QString::fromStdString("KWEAVE_E2E_DEVICE_HOST=" + deviceHost_)}, 180000);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // It ran its scenario rather than finding nothing to run.
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
}

}  // namespace
}  // namespace kweave::e2e
