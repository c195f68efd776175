/*
 * Checks that convertFileFilter turns a bar-separated list of description and pattern pairs into
 * Qt name filters, one entry for each complete pair.
 */
#include <gtest/gtest.h>

#include <vector>

#include "file_filter.h"

namespace {

struct FilterCase {
    const char* input;
    QStringList expected;
};

// The cases expect *.* to become *, semicolons to become spaces, a parenthesis in the description
// to be replaced by the patterns, reading to stop at the first ||, and a description without a
// pattern to give nothing.
TEST(FileFilter, ConvertsDescriptionPatternPairs) {
    const std::vector<FilterCase> cases{
        {"Tx FW Files (*.pkg)|*.pkg|All Files (*.*)|*.*||", {"Tx FW Files (*.pkg)", "All Files (*)"}},
        {"Encoder FW Files (*.bin)|*.bin|All Files (*.*)|*.*||", {"Encoder FW Files (*.bin)", "All Files (*)"}},
        {"Images|*.png;*.jpg||", {"Images (*.png *.jpg)"}},
        {"Firmware (old list)|*.img||", {"Firmware (*.img)"}},
        {"No closing bars|*.txt", {"No closing bars (*.txt)"}},
        {"A|*.a||B|*.b||", {"A (*.a)"}},
        {"Description without pattern||", {}},
        {"Dangling", {}},
        {"", {}},
        {"||", {}},
    };
    for (const FilterCase& c : cases) EXPECT_EQ(kweave::ui::convertFileFilter(c.input), c.expected) << c.input;
}

}  // namespace
