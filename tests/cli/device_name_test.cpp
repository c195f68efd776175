// Device names are whatever bytes a device sends. Whatever they hold, one
// device stays one line, the JSON stays valid and decodes to the name as the
// device meant it (invalid bytes as U+FFFD).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "json_reading.h"

namespace kweave::clitest {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";
const std::string kEAcute = "\xC3\xA9";

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct NameCase {
    std::string sent;    // the bytes the device puts in its name field
    std::string inJson;  // the name the JSON decodes to
    std::string inLine;  // the name field of the line output
};

const std::vector<NameCase>& nameCases() {
    static const std::vector<NameCase> cases = {
        {"Quote\" and back\\slash", "Quote\" and back\\slash", "Quote\" and back\\slash"},
        {"Tab\there\nnew\rline", "Tab\there\nnew\rline", "Tab here new line"},
        {"Bell\x07 del\x7F esc\x1B", "Bell\x07 del\x7F esc\x1B", "Bell  del  esc "},
        {"\xFF"
         "bad \xC3(",
         kReplacement + "bad " + kReplacement + "(", kReplacement + "bad " + kReplacement + "("},
        // 32 bytes exactly: the field has no terminator and all of it is the name.
        {repeat(kEAcute, 16), repeat(kEAcute, 16), repeat(kEAcute, 16)},
        // Cut at 32 bytes in the middle of a character.
        {repeat("A", 31) + kEAcute, repeat("A", 31) + kReplacement, repeat("A", 31) + kReplacement},
        {std::string("AB\0CD", 5), "AB", "AB"},
        {"", "", ""},
        {"\xF0\x9F\x93\xBA TV \xE2\x80\xA8", "\xF0\x9F\x93\xBA TV \xE2\x80\xA8", "\xF0\x9F\x93\xBA TV \xE2\x80\xA8"},
    };
    return cases;
}

std::vector<sim::SimDevice> namedDevices() {
    std::vector<sim::SimDevice> devices;
    for (size_t i = 0; i < nameCases().size(); ++i) {
        devices.push_back(loopbackDevice(i % 2 == 0 ? 1 : 0, nameCases()[i].sent, static_cast<uint8_t>(10 + i)));
    }
    return devices;
}

std::string ipOf(size_t caseIndex) { return "127.0.0." + std::to_string(10 + caseIndex); }

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

class DeviceNameTest : public ::testing::Test {
protected:
    SimulatedLan lan_{namedDevices()};
};

TEST_F(DeviceNameTest, EachDeviceStaysOneLineOfSixFields) {
    const CliRun run = runKweave({"scan", "--time", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(run.out.empty());
    ASSERT_EQ(run.out.back(), '\n');
    EXPECT_TRUE(isValidUtf8(run.out));

    std::map<std::string, std::string> nameByIp;
    for (const std::string& line : splitOn(run.out.substr(0, run.out.size() - 1), '\n')) {
        const std::vector<std::string> fields = splitOn(line, '\t');
        ASSERT_EQ(fields.size(), 6u) << line;
        EXPECT_TRUE(nameByIp.emplace(fields[4], fields[2]).second) << "listed twice: " << line;
    }
    ASSERT_EQ(nameByIp.size(), nameCases().size());
    for (size_t i = 0; i < nameCases().size(); ++i) EXPECT_EQ(nameByIp[ipOf(i)], nameCases()[i].inLine) << i;
}

TEST_F(DeviceNameTest, JsonIsValidUtf8AndDecodesToTheNames) {
    const CliRun run = runKweave({"scan", "--time", "1", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isValidUtf8(run.out));
    // Escapes as written, not only as a parser accepts them: the short forms
    // where JSON has one, \u00XX for the other control characters.
    EXPECT_NE(run.out.find(R"(Quote\" and back\\slash)"), std::string::npos);
    EXPECT_NE(run.out.find(R"(Tab\there\nnew\rline)"), std::string::npos);
    EXPECT_NE(run.out.find("Bell\\u0007 del\x7F esc\\u001b"), std::string::npos);

    const auto json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    std::map<std::string, std::string> nameByIp;
    for (const Json& device : *json)
        nameByIp[device.at("ip").get<std::string>()] = device.at("name").get<std::string>();
    ASSERT_EQ(nameByIp.size(), nameCases().size());
    for (size_t i = 0; i < nameCases().size(); ++i) EXPECT_EQ(nameByIp[ipOf(i)], nameCases()[i].inJson) << i;
}

}  // namespace
}  // namespace kweave::clitest
