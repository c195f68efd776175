#include "json_reading.h"

#include <string>

namespace kweave::clitest {

std::optional<Json> parseJson(std::string_view text) {
    constexpr int kDeepEnoughForAnyOutput = 16;
    Json value;
    std::string error;
    if (!fleet::readStrictJson(text, kDeepEnoughForAnyOutput, value, error)) return std::nullopt;
    return value;
}

bool isValidUtf8(std::string_view bytes) {
    try {
        (void)Json(std::string(bytes)).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

}  // namespace kweave::clitest
