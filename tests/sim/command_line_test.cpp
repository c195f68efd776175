// kweave-sim's options: the forms it takes and what they set, and the usage
// errors it gives for everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_command_line.h"

namespace kweave::sim {
namespace {

// Puts "kweave-sim" in front as argv[0], because parseSimArguments takes argv the way main
// receives it. The pointers point into words, which stays alive until parseSimArguments returns.
bool parse(std::vector<std::string> words, SimArguments& args, std::string& error) {
    words.insert(words.begin(), "kweave-sim");
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    return parseSimArguments(static_cast<int>(argv.size()), argv.data(), args, error);
}

// Every case must parse and give its expected latency and firmware write timing. Cases with no
// writing option expect 5 polls and 0 seconds. With only --writing-seconds given, polls are
// expected to be 0. Every good form also leaves firmware.succeed true.
TEST(SimCommandLineTest, GoodFormsSetWhatTheySay) {
    struct Case {
        std::vector<std::string> words;
        ReplyLatency latency;
        int writingPolls;
        double writingSeconds;
    };
    // Covers both the "--opt value" and "--opt=value" spellings, MS alone (jitter 0) and
    // MS,JITTER, the edges 0 and 60000 and 0 and 3600, and decimals without a leading or trailing
    // digit such as .25 and 2.
    const Case cases[] = {
        {{"--tx", "1"}, {0, 0}, 5, 0},
        {{"--tx", "1", "--latency", "10"}, {10, 0}, 5, 0},
        {{"--tx", "1", "--latency=5,3"}, {5, 3}, 5, 0},
        {{"--tx", "1", "--latency", "0,0"}, {0, 0}, 5, 0},
        {{"--tx", "1", "--latency", "60000,60000"}, {60000, 60000}, 5, 0},
        {{"--rx", "2", "--writing-seconds", "3"}, {0, 0}, 0, 3},
        {{"--rx", "2", "--writing-seconds=0.5"}, {0, 0}, 0, 0.5},
        {{"--rx", "2", "--writing-seconds", ".25"}, {0, 0}, 0, 0.25},
        {{"--rx", "2", "--writing-seconds", "2."}, {0, 0}, 0, 2},
        {{"--rx", "2", "--writing-seconds", "0"}, {0, 0}, 0, 0},
        {{"--rx", "2", "--writing-seconds", "3600"}, {0, 0}, 0, 3600},
        // Both given, in either order: the write lasts until both are over.
        {{"--rx", "2", "--writing-polls", "7", "--writing-seconds", "1.5"}, {0, 0}, 7, 1.5},
        {{"--rx", "2", "--writing-seconds", "1.5", "--writing-polls", "7"}, {0, 0}, 7, 1.5},
        {{"--rx", "2", "--writing-polls", "0"}, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        // The case's words joined by spaces, so a failure names the command line that caused it.
        SCOPED_TRACE(line);
        SimArguments args;
        std::string error;
        ASSERT_TRUE(parse(c.words, args, error)) << error;
        EXPECT_EQ(args.latency, c.latency);
        // The writing options are not read from args directly; they are checked through the
        // firmware behaviour that firmwareBehaviourOf derives from the parsed arguments.
        const Simulator::FirmwareBehaviour firmware = firmwareBehaviourOf(args);
        EXPECT_EQ(firmware.writingPolls, c.writingPolls);
        EXPECT_DOUBLE_EQ(firmware.writingSeconds, c.writingSeconds);
        EXPECT_TRUE(firmware.succeed);
    }
}

// Each bad form must make parse return false and give exactly the expected text. Every malformed
// value of one option shares one message: a missing or empty value, a sign, an extra or empty
// field, a unit suffix, a fraction, exponent or hex form, a value past the range, or one that
// overflows.
TEST(SimCommandLineTest, BadFormsAreUsageErrorsNamingTheOption) {
    const std::string latency = "--latency: expected MS or MS,JITTER in milliseconds, each from 0 to 60000";
    const std::string seconds = "--writing-seconds: expected seconds from 0 to 3600, such as 3 or 0.5";
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    // The last two cases are not value errors: without a --tx or --rx count there is nothing to
    // simulate, and an unknown option is reported by name.
    const Case cases[] = {
        {{"--tx", "1", "--latency"}, latency},
        {{"--tx", "1", "--latency", ""}, latency},
        {{"--tx", "1", "--latency", "-5"}, latency},
        {{"--tx", "1", "--latency", "+5"}, latency},
        {{"--tx", "1", "--latency", "5,-1"}, latency},
        {{"--tx", "1", "--latency", "5,"}, latency},
        {{"--tx", "1", "--latency", ",5"}, latency},
        {{"--tx", "1", "--latency", "5,3,1"}, latency},
        {{"--tx", "1", "--latency", "1.5"}, latency},
        {{"--tx", "1", "--latency", "10ms"}, latency},
        {{"--tx", "1", "--latency", "60001"}, latency},
        {{"--tx", "1", "--latency", "0,60001"}, latency},
        {{"--tx", "1", "--latency", "99999999999999999999"}, latency},
        {{"--tx", "1", "--writing-seconds"}, seconds},
        {{"--tx", "1", "--writing-seconds="}, seconds},
        {{"--tx", "1", "--writing-seconds", "-1"}, seconds},
        {{"--tx", "1", "--writing-seconds", "+1"}, seconds},
        {{"--tx", "1", "--writing-seconds", "."}, seconds},
        {{"--tx", "1", "--writing-seconds", "1.2.3"}, seconds},
        {{"--tx", "1", "--writing-seconds", "1e3"}, seconds},
        {{"--tx", "1", "--writing-seconds", "inf"}, seconds},
        {{"--tx", "1", "--writing-seconds", "nan"}, seconds},
        {{"--tx", "1", "--writing-seconds", "0x10"}, seconds},
        {{"--tx", "1", "--writing-seconds", "3601"}, seconds},
        {{"--tx", "1", "--writing-seconds", "3s"}, seconds},
        {{"--latency", "10"}, "nothing to simulate: give --tx and/or --rx a count above 0"},
        {{"--tx", "1", "--lag", "10"}, "unknown option --lag"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Each word is bracketed here, unlike the good-form trace, so an empty word such as the
        // one in the --latency "" case still shows up as [].
        for (const std::string& w : c.words) line += "[" + w + "] ";
        SCOPED_TRACE(line);
        SimArguments args;
        std::string error;
        EXPECT_FALSE(parse(c.words, args, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace kweave::sim
