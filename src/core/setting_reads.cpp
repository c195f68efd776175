#include "setting_reads.h"

namespace kweave::core {

int readSetting(SettingId id, Family family, const uint8_t address[4], SettingValues& values) {
    const SettingGetter get = setting(id).ops(family).get;
    if (get == nullptr) return -1;
    return get(address, values) == 0 ? 0 : -1;
}

std::optional<int> readMeaning(SettingId id, Family family, const uint8_t address[4]) {
    SettingValues values;
    if (readSetting(id, family, address, values) != 0) return std::nullopt;
    return static_cast<int>(meaningOf(setting(id), values[id].number));
}

int readSettings(Family family, const uint8_t address[4], std::span<const SettingId> order, SettingValues& values,
                 const std::function<bool()>& keepGoing) {
    int answered = 0;
    for (const SettingId id : order) {
        if (keepGoing && !keepGoing()) break;
        answered += readSetting(id, family, address, values) == 0 ? 1 : 0;
    }
    return answered;
}

}  // namespace kweave::core
