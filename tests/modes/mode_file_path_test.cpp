// Where this computer's mode file lives, and that the default store uses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "environment.h"
#include "mode_file_fixture.h"
#include "mode_file_path.h"
#include "mode_rows.h"

namespace kweave::test {
namespace {

// Sets an environment variable for one scope; unset for nullopt.
class EnvOverride {
public:
    // getenv gives null for an unset variable, which leaves old_ as nullopt. The destructor then
    // passes nullopt and unsets the variable again instead of leaving it set to an empty value.
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        platform::setEnvironment(name, value);
    }
    ~EnvOverride() { platform::setEnvironment(name_, old_); }

private:
    // Only the pointer is kept, so the name must outlive the override; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ModeFilePathTest, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME is treated like an unset one and falls back to
    // HOME/.local/share. Only an absolute value is used as the data folder.
    const Case cases[] = {
        {"/srv/data", "/srv/data/kweave/XMLTEST.XML"},
        {std::nullopt, "/home/op/.local/share/kweave/XMLTEST.XML"},
        {"", "/home/op/.local/share/kweave/XMLTEST.XML"},
        {"relative/data", "/home/op/.local/share/kweave/XMLTEST.XML"},
    };
    // HOME is pinned for the whole loop so that the fallback path is the same on any machine that
    // runs the test.
    EnvOverride home("HOME", "/home/op");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(fleet::modeFilePath(), c.expected);
    }
}

TEST_F(ModeFileTest, TheDefaultStoreSavesIntoTheDataFolder) {
    // Making the fixture's folder the data home sends the default store to
    // folder_/kweave/XMLTEST.XML, which TearDown removes with the folder. The save creates the
    // kweave subfolder, since nothing here makes it beforehand.
    EnvOverride xdg("XDG_DATA_HOME", folder_);
    ModeFileXml store;
    store.addXmlModeNode("m", ModeRows{}, ModeRows{});
    EXPECT_EQ(readFile(folder_ + "/kweave/XMLTEST.XML"),
              "<ROOT ID=\"12345\"><MODE NAME=\"m\"><TX/><RX/></MODE></ROOT>");
}

}  // namespace
}  // namespace kweave::test
