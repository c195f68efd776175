// Everything kweave refuses before it scans: bad arguments, a malformed
// override, ports it cannot listen on. None of these may send a packet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "free_port.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Should a refusal ever be ignored with the production settings still in
// place, the scan would broadcast onto the real LAN. Holding the production
// ports makes such a scan fail to start instead.
class ProductionPortGuard {
    PortHolder tcp_{PortHolder::Tcp, 9001};
    PortHolder udp_{PortHolder::Udp, 9002};
};

class RefusalTest : public ::testing::Test {
protected:
    void expectNothingSent() { EXPECT_TRUE(lan_.sim().requests().empty()); }

    ProductionPortGuard guard_;
    SimulatedLan lan_{{loopbackDevice(1, "Lobby", 2), loopbackDevice(0, "Hall", 3)}};
};

TEST_F(RefusalTest, UsageErrorsExitTwoWithMessageAndUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--time", "1"},
        {"scan", "--bogus"},
        {"scan", "extra"},
        {"scan", "--time", "0"},
        {"scan", "--time", "3601"},
        {"scan", "--time", "abc"},
        {"scan", "--time", "-1"},
        {"scan", "--time", "1.5"},
        {"scan", "--time", "2s"},
        {"scan", "--time", ""},
        {"scan", "--time=0"},
        {"scan", "--json", "--time"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runKweave(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, StartsWith("kweave: "));
        EXPECT_THAT(run.err, HasSubstr("\nusage: kweave scan"));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, HelpGoesToOutAndSucceeds) {
    const std::vector<std::vector<std::string>> cases = {{"--help"}, {"help"}, {"-h"}, {"scan", "--help"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runKweave(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_THAT(run.out, StartsWith("usage: kweave scan [--time N] [--json] [--verbose]\n"));
        EXPECT_EQ(run.err, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, MalformedOverrideExitsTwoNamingTheVariable) {
    struct Case {
        const char* variable;
        const char* value;
    };
    const Case cases[] = {
        {"KWEAVE_PC_PORTS", "90a1,9002"}, {"KWEAVE_PC_PORTS", "9001"},       {"KWEAVE_PC_PORTS", "0,9002"},
        {"KWEAVE_PC_PORTS", ""},          {"KWEAVE_DEVICE_PORTS", "9001,"},  {"KWEAVE_LOCAL_IP", "127.0.0"},
        {"KWEAVE_BROADCAST", "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        lan_.environment().set(c.variable, c.value);
        const CliRun run = runKweave({"scan", "--time", "1"});
        lan_.environment().restore();
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, StartsWith(std::string("kweave: ") + c.variable));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, BusyPortExitsOneNamingThePorts) {
    const std::string ports = "TCP port " + std::to_string(lan_.pcPort()) + " / UDP port " + std::to_string(lan_.pcPort());
    for (const PortHolder::Kind kind : {PortHolder::Tcp, PortHolder::Udp}) {
        SCOPED_TRACE(kind == PortHolder::Tcp ? "TCP taken" : "UDP taken");
        const PortHolder taken(kind, lan_.pcPort());
        ASSERT_TRUE(taken.held());
        const CliRun run = runKweave({"scan", "--time", "1"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr(ports));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

}  // namespace
}  // namespace kweave::clitest
