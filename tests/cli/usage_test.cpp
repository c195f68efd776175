// Everything kweave refuses before it scans: bad arguments, a malformed
// override, ports it cannot listen on. None of these may send a packet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "environment.h"
#include "free_port.h"
#include "settings_table.h"
#include "value_text.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Should a refusal ever be ignored with the production settings still in
// place, the scan would broadcast onto the real LAN. Holding the production
// ports makes such a scan fail to start instead.
class ProductionPortGuard {
    // Production TCP 9001 and UDP 9002. Nothing checks held(), so if another process already holds
    // a port, the guard simply adds no barrier for it.
    PortHolder tcp_{PortHolder::Tcp, 9001};
    PortHolder udp_{PortHolder::Udp, 9002};
};

class RefusalTest : public ::testing::Test {
protected:
    // The request log is never cleared in this fixture, so within one test a single stray packet
    // also fails every later case.
    void expectNothingSent() { EXPECT_TRUE(lan_.sim().requests().empty()); }

    // Declared before lan_, so the ports are taken before the simulator starts and released only
    // after it is destroyed.
    ProductionPortGuard guard_;
    SimulatedLan lan_{{loopbackDevice(1, "Lobby", 2), loopbackDevice(0, "Hall", 3)}};
};

TEST_F(RefusalTest, UsageErrorsExitTwoWithMessageAndUsage) {
    // An empty command line, an unknown command, an option with no command, an unknown option, an
    // extra argument, times outside 1 to 3600, non-numeric, negative, fractional, suffixed and
    // empty times, the "=" form of 0, and --time with no value at the end.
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
        // Even the empty and unknown-command cases show the usage text after the message.
        EXPECT_THAT(run.err, HasSubstr("\nusage: kweave scan"));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

// An adapter that is not up is refused before any link starts.
TEST_F(RefusalTest, AnAdapterThatIsNotUpIsNamedAndNothingIsSent) {
    // The first case gives a valid adapter and then a bad one; the bad one alone is named. The
    // other cases show that set-by-mac, get and versions check the adapter the same way.
    const std::vector<std::vector<std::string>> cases = {
        {"scan", "--time", "1", "--interface", "lo", "--interface", "nosuch0"},
        {"set-by-mac", "020ABC000003", "group", "1", "--interface", "nosuch0"},
        {"get", "127.0.0.2", "group", "--interface", "nosuch0"},
        {"versions", "--interface", "nosuch0"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runKweave(args);
        EXPECT_EQ(run.exitCode, 2);
        // The whole of err is compared, so no usage text follows this message.
        EXPECT_EQ(run.err, "kweave: no adapter \"nosuch0\" is up with an IPv4 address\n");
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, HelpGoesToOutAndSucceeds) {
    // Four spellings of help, one of them after a command.
    const std::vector<std::vector<std::string>> cases = {{"--help"}, {"help"}, {"-h"}, {"scan", "--help"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runKweave(args);
        EXPECT_EQ(run.exitCode, 0);
        // Help goes to out, not err, and opens with the scan synopsis.
        EXPECT_THAT(
            run.out,
            StartsWith("usage: kweave scan [--time N] [--json] [--all-adapters | --interface NAME...] [--verbose]\n"));
        EXPECT_EQ(run.err, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, MalformedOverrideExitsTwoNamingTheVariable) {
    struct Case {
        const char* variable;
        const char* value;
    };
    // A non-digit port, a single port, a zero port, an empty list, a trailing comma in the device
    // ports, a three-part address, and a host name where an address is needed.
    const Case cases[] = {
        {"KWEAVE_PC_PORTS", "90a1,9002"},  {"KWEAVE_PC_PORTS", "9001"},      {"KWEAVE_PC_PORTS", "0,9002"},
        {"KWEAVE_PC_PORTS", ""},           {"KWEAVE_DEVICE_PORTS", "9001,"}, {"KWEAVE_LOCAL_IP", "127.0.0"},
        {"KWEAVE_BROADCAST", "localhost"},
    };
    for (const Case& c : cases) {
        // Where an empty value removes the variable, it is no override at all.
        if (*c.value == '\0' && !platform::environmentHoldsEmptyValues()) continue;
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // The override is set, then restored right after the run, so each case sees only its own
        // variable.
        lan_.environment().set(c.variable, c.value);
        const CliRun run = runKweave({"scan", "--time", "1"});
        lan_.environment().restore();
        EXPECT_EQ(run.exitCode, 2);
        // err starts with the variable's name right after "kweave: ".
        EXPECT_THAT(run.err, StartsWith(std::string("kweave: ") + c.variable));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, BusyPortExitsOneNamingThePorts) {
    // The PC's TCP and UDP sockets share one port number, and the message names both.
    const std::string ports = "TCP port " + std::to_string(lan_.pcPort()) + " / UDP port " +
                              std::to_string(lan_.pcPort());
    for (const PortHolder::Kind kind : {PortHolder::Tcp, PortHolder::Udp}) {
        SCOPED_TRACE(kind == PortHolder::Tcp ? "TCP taken" : "UDP taken");
        // Each kind is taken separately and released at the end of its iteration, so each run has
        // exactly one busy port.
        const PortHolder taken(kind, lan_.pcPort());
        // This stops the case if the port could not be taken, since a pass without a busy port
        // would prove nothing.
        ASSERT_TRUE(taken.held());
        const CliRun run = runKweave({"scan", "--time", "1"});
        // Exit 1, a failure at run time, unlike the exit 2 of a refused argument; the link never
        // starts, so nothing is sent.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr(ports));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, DeviceCommandUsageErrorsExitTwoNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line of err
        std::string usage;    // the synopsis shown after it
    };
    // 33 bytes, one over the 32-byte limit that the name messages state.
    const std::string longName(33, 'n');
    const Case cases[] = {
        {{"get"}, "get needs <ip> <setting>", "kweave get"},
        {{"get", "127.0.0.2"}, "get needs <ip> <setting>", "kweave get"},
        {{"get", "127.0.0.256", "group"}, "\"127.0.0.256\" is not a dotted-quad IPv4 address", "kweave get"},
        {{"get", "lobby", "group"}, "\"lobby\" is not a dotted-quad IPv4 address", "kweave get"},
        {{"get", "127.0.0.2", "colour"}, "unknown setting \"colour\" (kweave help lists them)", "kweave get"},
        {{"get", "127.0.0.2", "group", "extra"}, "get takes only <ip> <setting>", "kweave get"},
        {{"get", "127.0.0.2", "version"},
         "version is a different command on a transmitter and on a receiver: add --kind tx or --kind rx",
         "kweave get"},
        {{"get", "127.0.0.2", "screen", "--kind", "tx"},
         "screen is a receiver setting, not available with --kind tx",
         "kweave get"},
        {{"get", "127.0.0.2", "bitrate-hd", "--kind=rx"},
         "bitrate-hd is a transmitter setting, not available with --kind rx",
         "kweave get"},
        {{"get", "127.0.0.2", "group", "--kind", "dx"}, "--kind expects tx or rx, got \"dx\"", "kweave get"},
        {{"get", "127.0.0.2", "group", "--json", "--json"}, "get: --json given more than once", "kweave get"},
        {{"get", "127.0.0.2", "group", "--kind"}, "get: --kind needs a value", "kweave get"},
        {{"get", "127.0.0.2", "group", "--colour"}, "get: unknown option \"--colour\"", "kweave get"},
        {{"set", "127.0.0.2", "group"}, "set needs <ip> <setting> <value>", "kweave set"},
        {{"set", "127.0.0.2", "link", "up"}, "link can only be read", "kweave set"},
        {{"set", "127.0.0.2", "group", "65536"},
         "group expects a whole number from 0 to 65535, got \"65536\"",
         "kweave set"},
        {{"set", "127.0.0.2", "bitrate-hd", "70000"},
         "bitrate-hd expects a whole number from 0 to 65535, got \"70000\"",
         "kweave set"},
        {{"set", "127.0.0.2", "group", "-1"}, "group expects a whole number from 0 to 65535, got \"-1\"", "kweave set"},
        {{"set", "127.0.0.2", "baud", "1200"},
         "baud expects 2400 | 4800 | 9600 | 19200 | 28800 | 38400 | 57600 | 115200, got \"1200\"",
         "kweave set"},
        {{"set", "127.0.0.2", "osd", "maybe"}, "osd expects auto (0) | on (1) | off (2), got \"maybe\"", "kweave set"},
        {{"set", "127.0.0.2", "downscale-hd", "0"}, "downscale-hd expects none (1) | sd (2), got \"0\"", "kweave set"},
        {{"set", "127.0.0.2", "name", longName}, "name is 33 bytes long; at most 32 bytes of UTF-8 fit", "kweave set"},
        {{"set", "127.0.0.2", "ip", "10.0.0.2", "255.0.0.0"},
         "ip takes three values: ADDRESS NETMASK GATEWAY, each a dotted quad",
         "kweave set"},
        {{"set", "127.0.0.2", "ip", "10.0.0.2", "255.0.0", "10.0.0.1"},
         "netmask \"255.0.0\" is not a dotted-quad IPv4 address",
         "kweave set"},
        {{"set", "127.0.0.2", "mac", "02:0A:BC:00:00"},
         "mac expects a MAC address, 12 hex digits with or without : or - separators, got \"02:0A:BC:00:00\"",
         "kweave set"},
        {{"set-by-mac", "020ABC000003", "name"}, "set-by-mac needs <mac> name|group|id <value>", "kweave set-by-mac"},
        {{"route", "Foyer"}, "route needs <rx> <tx>", "kweave route"},
        {{"route", "Foyer", "Stage", "--time", "0"},
         "--time expects whole seconds from 1 to 3600, got \"0\"",
         "kweave route"},
        {{"serve", "--listen", "localhost:9080"},
         "--listen expects ADDRESS:PORT with a dotted-quad IPv4 address, got \"localhost:9080\"",
         "kweave serve"},
        {{"serve", "--listen", "127.0.0.1:70000"},
         "--listen expects a port from 0 to 65535, got \"70000\"",
         "kweave serve"},
        {{"serve", "--rescan", "1"}, "--rescan expects whole numbers from 5 to 86400, got \"1\"", "kweave serve"},
        {{"serve", "now"}, "serve takes no arguments, got \"now\"", "kweave serve"},
        {{"set-by-mac", "020ABC00003", "group", "1"},
         "\"020ABC00003\" is not a MAC address (12 hex digits, optionally in pairs separated by : or -)",
         "kweave set-by-mac"},
        {{"set-by-mac", "020ABC000003", "colour", "1"},
         "set-by-mac sets name, group or id, not \"colour\"",
         "kweave set-by-mac"},
        {{"set-by-mac", "020ABC000003", "id", "256"},
         "id expects a whole number from 0 to 255, got \"256\"",
         "kweave set-by-mac"},
        {{"set-by-mac", "020ABC000003", "name", longName},
         "name is 33 bytes long; at most 32 bytes of UTF-8 fit",
         "kweave set-by-mac"},
        {{"ip", "020ABC000003"}, "ip needs --address A --netmask M --gateway G, or --dhcp on|off", "kweave ip"},
        {{"ip", "020ABC000003", "--address", "10.0.0.2", "--netmask", "255.0.0.0"},
         "ip needs --address, --netmask and --gateway together",
         "kweave ip"},
        {{"ip", "020ABC000003", "--address", "10.0.0.2", "--netmask", "255.0.0.0", "--gateway", "10.0.0.1.1"},
         "--gateway: \"10.0.0.1.1\" is not a dotted-quad IPv4 address",
         "kweave ip"},
        {{"ip", "020ABC000003", "--address", "10.0.0.2", "--netmask", "255.0.0.0", "--gateway", "10.0.0.1", "--dhcp",
          "on"},
         "fixed addresses and --dhcp on contradict each other",
         "kweave ip"},
        {{"ip", "020ABC000003", "--dhcp", "auto"}, "--dhcp expects on or off, got \"auto\"", "kweave ip"},
        {{"ip", "--dhcp", "on"}, "ip needs <mac>", "kweave ip"},
        {{"reboot"}, "reboot needs <ip> (or --mac <mac>)", "kweave reboot"},
        {{"reboot", "127.0.0.2", "--mac", "020ABC000003"},
         "reboot takes either <ip> or --mac <mac>, not both",
         "kweave reboot"},
        {{"reboot", "127.0.0.2", "127.0.0.3"}, "reboot takes only <ip> (or --mac <mac>)", "kweave reboot"},
        {{"factory-reset", "127.0.0.2", "--mac", "020ABC000003"},
         "factory-reset: unknown option \"--mac\"",
         "kweave factory-reset"},
        {{"upgrade", "127.0.0.2", "image.pkg"},
         "upgrade needs --type tx, encoder or rx (the kind of image in the file)",
         "kweave upgrade"},
        {{"upgrade", "127.0.0.2", "image.pkg", "--type", "fpga"},
         "--type expects tx, encoder or rx, got \"fpga\"",
         "kweave upgrade"},
        {{"upgrade", "127.0.0.2", "--type", "tx"}, "upgrade needs <ip> <file> --type tx|encoder|rx", "kweave upgrade"},
        {{"set-by-mac", "020ABC000003", "group", "1", "--interface", "lo", "--interface", "lo"},
         "set-by-mac: --interface given more than once",
         "kweave set-by-mac"},
        {{"get", "127.0.0.2", "group", "--all-adapters"}, "get: unknown option \"--all-adapters\"", "kweave get"},
        {{"reboot", "--mac", "020ABC000003", "--interface"}, "reboot: --interface needs a value", "kweave reboot"},
        {{"ip", "020ABC000003", "--dhcp", "on", "--interface="}, "--interface needs an adapter name", "kweave ip"},
        {{"upgrade", "127.0.0.2", "image.pkg", "--type", "tx", "--all-adapters"},
         "--all-adapters works with --all-tx or --all-rx only",
         "kweave upgrade"},
        {{"upgrade", "127.0.0.2", "image.pkg", "--type", "tx", "--interface", "lo", "--interface", "lo"},
         "--interface given more than once",
         "kweave upgrade"},
        {{"scan", "--all-adapters", "--interface", "lo"},
         "give --all-adapters or --interface NAME, not both",
         "kweave scan"},
        {{"scan", "--interface"}, "--interface needs an adapter name", "kweave scan"},
        {{"inventory", "--interface", "lo", "--all-adapters"},
         "give --all-adapters or --interface NAME, not both",
         "kweave inventory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = runKweave(c.args);
        EXPECT_EQ(run.exitCode, 2);
        // The message, a newline, then the synopsis, so the message must be the whole first line
        // of err.
        EXPECT_THAT(run.err, StartsWith("kweave: " + c.message + "\nusage: " + c.usage));
        EXPECT_EQ(run.out, "");
        expectNothingSent();
    }
}

TEST_F(RefusalTest, HelpListsEveryCommandAndSetting) {
    const CliRun run = runKweave({"help"});
    ASSERT_EQ(run.exitCode, 0);
    // One synopsis prefix for each device command, including both forms of reboot.
    for (const char* command :
         {"kweave get <ip>", "kweave set <ip>", "kweave set-by-mac <mac>", "kweave ip <mac>", "kweave reboot <ip>",
          "kweave reboot --mac", "kweave factory-reset <ip>", "kweave upgrade <ip> <file>"}) {
        EXPECT_THAT(run.out, HasSubstr(command));
    }
    for (const core::Setting& setting : core::allSettings()) {
        // The newline, the two-space indent and the trailing space require each setting to open
        // its own help line. This stops a short name such as ip from matching inside other text.
        EXPECT_THAT(run.out, HasSubstr("\n  " + std::string(setting.name) + " ")) << setting.name;
    }
    // Help inside a command is the same full help.
    EXPECT_EQ(runKweave({"upgrade", "--help"}).out, run.out);
}

}  // namespace
}  // namespace kweave::clitest
