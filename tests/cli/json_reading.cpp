/*
 * Test helpers that read kweave's JSON output back through the fleet strict reader and
 * nlohmann-json, and derive the member names kweave should print for settings and devices.
 */
#include "json_reading.h"

#include <string>

namespace kweave::clitest {

std::optional<Json> parseJson(std::string_view text) {
    constexpr int kDeepEnoughForAnyOutput = 16;
    Json value;
    std::string error;
    // Any parse failure, including nesting deeper than 16 levels, gives nullopt; the error text is
    // dropped.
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

std::vector<std::string> settingMembers(std::span<const core::SettingId> settings, core::Family family) {
    std::vector<std::string> out;
    for (const core::SettingId id : settings) {
        const core::Setting& setting = core::setting(id);
        // Settings with no getter for this family are skipped and give no member.
        if (setting.ops(family).get == nullptr) continue;
        out.emplace_back(setting.key);
        // An Address setting adds a second member right after its key, so a key k is followed by
        // kName.
        if (setting.type == core::ValueType::Address) out.push_back(std::string(setting.key) + "Name");
    }
    return out;
}

std::vector<std::string> deviceMembers() { return {"kind", "deviceId", "name", "groupId", "ip", "mac"}; }

std::vector<std::string> memberNames(const Json& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items()) out.push_back(key);
    return out;
}

}  // namespace kweave::clitest
