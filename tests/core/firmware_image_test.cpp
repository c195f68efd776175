// Firmware image files on disk: an image is read byte for byte whatever it
// holds, and what is no image is told apart before an upload starts.
#include "firmware_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kweave::core {
namespace {

namespace fs = std::filesystem;

class FirmwareImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kweave-image-test-" + std::to_string(std::hash<std::string>{}(
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name())));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    fs::path folder_;
};

TEST_F(FirmwareImageTest, AnImageIsReadByteForByte) {
    // 0x1A ends a text-mode read on Windows and CR LF shrinks to LF there; an
    // image is full of both, and of every other byte value.
    std::string bytes("\x1A\r\n\x1A\r\r\n\n\x00", 9);
    for (int round = 0; round < 300; ++round)
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    bytes += std::string("\r\n\x1A", 3);
    const std::string path = write("image.bin", bytes);

    EXPECT_TRUE(checkFirmwareFile(path).ok());
    std::vector<uint8_t> image;
    const ImageCheck read = readFirmwareImage(path, image);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(std::string(image.begin(), image.end()), bytes);
}

TEST_F(FirmwareImageTest, WhatIsNoImageIsToldApart) {
    struct Case {
        const char* what;
        std::string path;
        ImageProblem problem;
    };
    const Case cases[] = {
        {"an empty file", write("empty.bin", ""), ImageProblem::Empty},
        {"a folder", folder_.string(), ImageProblem::NotAFile},
        {"a missing file", (folder_ / "missing.bin").string(), ImageProblem::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkFirmwareFile(c.path).problem, c.problem);
        std::vector<uint8_t> image{1, 2, 3};
        const ImageCheck read = readFirmwareImage(c.path, image);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_TRUE(image.empty());
        if (c.problem == ImageProblem::CannotOpen) EXPECT_FALSE(read.reason.empty());
    }
}

}  // namespace
}  // namespace kweave::core
