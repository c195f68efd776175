/*
 * Runs the table's getters for one device by IP: readSetting does the single exchange, and the
 * other functions loop over it or interpret its value.
 */
#include "setting_reads.h"

#include <algorithm>
#include <vector>

namespace kweave::core {

int readSetting(SettingId id, Family family, const uint8_t address[4], SettingValues& values) {
    const SettingGetter get = setting(id).ops(family).get;
    // A family without a getter answers -1, just as silence does.
    if (get == nullptr) return -1;
    return get(address, values) == 0 ? 0 : -1;
}

std::optional<int> readMeaning(SettingId id, Family family, const uint8_t address[4]) {
    SettingValues values;
    if (readSetting(id, family, address, values) != 0) return std::nullopt;
    // Only the value filed under id is used, folded through meaningOf.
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

void readInOrder(Family family, const uint8_t address[4], std::span<const SettingId> order, AfterSilence afterSilence,
                 ReadValues& out) {
    std::vector<SettingGetter> asked;
    for (const SettingId id : order) {
        const SettingGetter get = setting(id).ops(family).get;
        if (get == nullptr) continue;
        // Getters are compared by pointer: Version and EncoderVersion share getTxVersions, so once
        // it has answered the second is marked read without being asked; a getter that failed is
        // not recorded and is asked again.
        const bool answeredBefore = std::find(asked.begin(), asked.end(), get) != asked.end();
        if (answeredBefore || readSetting(id, family, address, out.values) == 0) {
            out.take(id);
            asked.push_back(get);
        } else if (afterSilence == AfterSilence::Stop) {
            return;
        }
    }
}

}  // namespace kweave::core
