#include "setting_words.h"

#include <algorithm>
#include <cstring>

#include "device_name.h"
#include "json_text.h"
#include "name_field.h"
#include "network_settings.h"
#include "value_text.h"

namespace kweave::cli {
namespace {

using core::ValueType;

// Device text as valid UTF-8; the field may be cut mid-character or hold
// anything at all.
std::string validText(std::string_view field) {
    uint8_t copy[kDeviceNameSize] = {};
    std::memcpy(copy, field.data(), std::min(field.size(), sizeof copy));
    return core::nameFieldText(copy);
}

std::string printableText(std::string_view field) { return singleLine(validText(field)); }

const core::TextForms kForms{printableText};

}  // namespace

bool parseSettingWords(const core::Setting& setting, const std::vector<std::string>& words, core::SettingValue& out,
                       std::string& error) {
    return core::parseSettingValue(setting, words, out, error);
}

std::string settingText(const core::Setting& setting, const core::SettingValue& value) {
    return core::formatSettingText(setting, value, kForms);
}

std::string settingJson(const core::Setting& setting, const core::SettingValue& value) {
    std::string out;
    switch (setting.type) {
        case ValueType::Number: return std::to_string(value.number);
        case ValueType::Choice:
            // A number the device reports that has no word stays a number.
            if (core::wordFor(setting, value.number) == nullptr) return std::to_string(value.number);
            appendJsonString(out, settingText(setting, value));
            return out;
        case ValueType::Text: appendJsonString(out, validText(value.text)); return out;
        case ValueType::IpConfig:
            return "{\"address\":\"" + formatIpv4(value.bytes.data()) + "\",\"netmask\":\"" +
                   formatIpv4(value.bytes.data() + 4) + "\",\"gateway\":\"" + formatIpv4(value.bytes.data() + 8) +
                   "\"}";
        case ValueType::Address:
        case ValueType::Mac: appendJsonString(out, settingText(setting, value)); return out;
    }
    return out;
}

}  // namespace kweave::cli
