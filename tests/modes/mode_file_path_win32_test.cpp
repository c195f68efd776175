// Where this computer's mode file lives on Windows: in the Public folder
// every user shares, under its own name, so one an installer already keeps
// there is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "file_system.h"
#include "mode_file_path.h"
#include "user_places.h"

namespace kweave::test {
namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(ModeFilePathTest, IsXmltestXmlInThePublicFolder) {
    const std::optional<std::string> shared = platform::sharedFolder();
    ASSERT_TRUE(shared.has_value());
    const std::string path = fleet::modeFilePath();
    EXPECT_EQ(platform::fileNameOf(path), "XMLTEST.XML");
    EXPECT_EQ(platform::parentFolder(path), *shared);
    // C:\Users\Public on Windows, C:\users\Public under Wine.
    EXPECT_EQ(lowered(platform::fileNameOf(*shared)), "public") << *shared;
    EXPECT_NE(path.find('\\'), std::string::npos) << path;
}

}  // namespace
}  // namespace kweave::test
