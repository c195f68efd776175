// The loopback override read from the environment, and the diagnostic sink.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics.h"
#include "network_settings.h"

namespace {

using kweave::Ipv4;
using kweave::NetworkOverrideText;
using kweave::NetworkSettings;

// An empty NetworkOverrideText stands for no variable set. Parsing must succeed and keep the
// defaults: no local address, ports 9001/9002 on both sides and the all-ones broadcast.
TEST(NetworkOverride, UnsetMeansProductionValues) {
    NetworkSettings settings;
    std::string error;
    ASSERT_TRUE(kweave::parseNetworkOverride({}, settings, error));
    EXPECT_FALSE(settings.localIp.has_value());
    EXPECT_EQ(settings.pcTcpPort, 9001);
    EXPECT_EQ(settings.pcUdpPort, 9002);
    EXPECT_EQ(settings.deviceTcpPort, 9001);
    EXPECT_EQ(settings.deviceUdpPort, 9002);
    EXPECT_EQ(settings.broadcast, (Ipv4{255, 255, 255, 255}));
}

TEST(NetworkOverride, TakesEveryValue) {
    NetworkOverrideText text;
    text.localIp = "127.0.0.1";
    // Ports come as "tcp,udp": the first number goes to the TCP port, the second to the UDP port.
    text.pcPorts = "19001,19002";
    text.devicePorts = "29001,29002";
    text.broadcast = "127.0.0.1";
    NetworkSettings settings;
    std::string error;
    ASSERT_TRUE(kweave::parseNetworkOverride(text, settings, error)) << error;
    EXPECT_EQ(settings.localIp, (Ipv4{127, 0, 0, 1}));
    EXPECT_EQ(settings.pcTcpPort, 19001);
    EXPECT_EQ(settings.pcUdpPort, 19002);
    EXPECT_EQ(settings.deviceTcpPort, 29001);
    EXPECT_EQ(settings.deviceUdpPort, 29002);
    EXPECT_EQ(settings.broadcast, (Ipv4{127, 0, 0, 1}));
}

// One malformed case: the variable it belongs to and its text. The variable name is also what the
// error message must contain.
struct BadValue {
    const char* variable;
    const char* value;
};

class MalformedOverride : public testing::TestWithParam<BadValue> {};

// Only the field matching the variable is set. On refusal the settings must keep their defaults,
// so a partly parsed override leaves nothing behind.
TEST_P(MalformedOverride, IsRefusedWithTheVariableNamedAndSettingsUntouched) {
    NetworkOverrideText text;
    const std::string variable = GetParam().variable;
    if (variable == "KWEAVE_LOCAL_IP") text.localIp = GetParam().value;
    if (variable == "KWEAVE_PC_PORTS") text.pcPorts = GetParam().value;
    if (variable == "KWEAVE_DEVICE_PORTS") text.devicePorts = GetParam().value;
    if (variable == "KWEAVE_BROADCAST") text.broadcast = GetParam().value;
    NetworkSettings settings;
    std::string error;
    EXPECT_FALSE(kweave::parseNetworkOverride(text, settings, error));
    EXPECT_NE(error.find(variable), std::string::npos) << error;
    EXPECT_EQ(settings.pcTcpPort, 9001);
    EXPECT_FALSE(settings.localIp.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Values, MalformedOverride,
    testing::Values(BadValue{"KWEAVE_LOCAL_IP", ""}, BadValue{"KWEAVE_LOCAL_IP", "127.0.0"},
                    BadValue{"KWEAVE_LOCAL_IP", "127.0.0.256"}, BadValue{"KWEAVE_LOCAL_IP", "127.0.0.1 "},
                    BadValue{"KWEAVE_LOCAL_IP", "0.0.0.0"}, BadValue{"KWEAVE_LOCAL_IP", "localhost"},
                    BadValue{"KWEAVE_PC_PORTS", "9001"}, BadValue{"KWEAVE_PC_PORTS", "90a1,9002"},
                    BadValue{"KWEAVE_PC_PORTS", "9001,"}, BadValue{"KWEAVE_PC_PORTS", "0,9002"},
                    BadValue{"KWEAVE_PC_PORTS", "9001,65536"}, BadValue{"KWEAVE_PC_PORTS", "-1,9002"},
                    BadValue{"KWEAVE_PC_PORTS", "9001,9002,9003"}, BadValue{"KWEAVE_DEVICE_PORTS", " 9001,9002"},
                    BadValue{"KWEAVE_BROADCAST", "255.255.255"}, BadValue{"KWEAVE_BROADCAST", "1.2.3.4.5"}));

TEST(Diagnostics, WideTextIsWrittenAsUtf8AndNarrowConversionsAsPrintf) {
    std::string captured;
    kweave::setDiagnosticSink([&captured](std::string_view text) { captured.append(text); });
    // long is 32 bits on Windows: a wider value goes through %llu.
    kweave::diagPrintf("name %S / %s / %5d|%-4x|%02X%%|%.2f|%lu|%llu|%c\n", u"B\u00FChne \u96FB", "ok", 42, 255, 7, 1.5,
                       4000000000UL, 123456789012ULL, 'z');
    // A null wide string prints as "(null)", the last text in the expected result.
    kweave::diagPrintf("%S", static_cast<const char16_t*>(nullptr));
    kweave::setDiagnosticsOff();
    kweave::diagPrintf("dropped\n");
    // Worked pieces: "%5d" with 42 gives three spaces then 42, "%-4x" with 255 gives "ff" and two
    // spaces, and "%02X%%" with 7 gives "07%". "dropped" is absent because the sink was switched
    // off first.
    EXPECT_EQ(captured, "name B\xC3\xBChne \xE9\x9B\xBB / ok /    42|ff  |07%|1.50|4000000000|123456789012|z\n(null)");
}

}  // namespace
