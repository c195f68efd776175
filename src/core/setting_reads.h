// Reading settings of a device by IP through the settings table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "settings_table.h"

namespace kweave::core {

// Reads one setting (and whatever else its reply carries) into values.
// -1 when the device did not answer or the family has no read for it.
int readSetting(SettingId id, Family family, const uint8_t address[4], SettingValues& values);

// What a number or choice setting means (see meaningOf); empty when the
// device did not answer.
std::optional<int> readMeaning(SettingId id, Family family, const uint8_t address[4]);

// Reads the settings in order, one exchange each; a failed read leaves its
// values as they were. keepGoing, when set, is asked before each read; once
// it says no, the rest is left out. Returns how many reads were answered.
int readSettings(Family family, const uint8_t address[4], std::span<const SettingId> order, SettingValues& values,
                 const std::function<bool()>& keepGoing = {});

}  // namespace kweave::core
