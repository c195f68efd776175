// Which adapters --all-adapters and --interface pick from the adapters that
// are up, and what they refuse; a fake list stands for the machine's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_args.h"

namespace kweave::cli {
namespace {

// Three adapters as the machine would list them: name, address, netmask and a flag that is true
// only for lo, the one adapter --all-adapters leaves out.
const std::vector<NetworkAdapter> kUp = {
    {"lo", {127, 0, 0, 1}, {255, 0, 0, 0}, true},
    {"eth0", {192, 168, 1, 116}, {255, 255, 255, 0}, false},
    {"eth0.20", {10, 20, 0, 5}, {255, 255, 0, 0}, false},
};

// Reduces the chosen adapters to their names, so the expectation compares and prints plain
// strings.
std::vector<std::string> namesOf(const std::vector<NetworkAdapter>& adapters) {
    std::vector<std::string> names;
    for (const NetworkAdapter& a : adapters) names.push_back(a.name);
    return names;
}

TEST(AdapterChoice, PicksTheRequestedAdaptersOrSaysWhichIsMissing) {
    struct Case {
        const char* what;
        AdapterRequest request;
        std::vector<NetworkAdapter> up;
        std::vector<std::string> chosen;  // empty: refused
        std::string error;
    };
    // The last case passes only kUp[0], which is lo, so --all-adapters has nothing left once
    // loopback is dropped.
    const Case cases[] = {
        {"all leaves loopback out", {true, {}}, kUp, {"eth0", "eth0.20"}, ""},
        {"names in the order given, loopback too", {false, {"eth0.20", "lo"}}, kUp, {"eth0.20", "lo"}, ""},
        {"a name given twice counts once", {false, {"eth0", "eth0"}}, kUp, {"eth0"}, ""},
        {"a name that is not up", {false, {"eth0", "eth9"}}, kUp, {}, "no adapter \"eth9\" is up with an IPv4 address"},
        {"all with only loopback up", {true, {}}, {kUp[0]}, {}, "no adapter but loopback is up with an IPv4 address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NetworkAdapter> chosen;
        std::string error;
        // chooseAdapters answers through its out-parameters: ok must be true exactly when the case
        // expects no error, and the error text must match word for word, staying empty on success.
        const bool ok = chooseAdapters(c.request, c.up, chosen, error);
        EXPECT_EQ(ok, c.error.empty());
        EXPECT_EQ(error, c.error);
        // On refusal the chosen list is not checked, which is why refused cases leave it empty.
        if (ok) {
            EXPECT_EQ(namesOf(chosen), c.chosen);
        }
    }
}

}  // namespace
}  // namespace kweave::cli
