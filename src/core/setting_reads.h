// Reading settings of a device by IP through the settings table.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "settings_table.h"

namespace kweave::core {

// Values read from one device; those not read stay as they were.
struct ReadValues {
    SettingValues values;
    std::bitset<kSettingCount> read;

    bool has(SettingId id) const { return read.test(static_cast<size_t>(id)); }
    void take(SettingId id) { read.set(static_cast<size_t>(id)); }
    // The value, or null when it was not read.
    const SettingValue* find(SettingId id) const { return has(id) ? &values[id] : nullptr; }
    bool operator==(const ReadValues&) const = default;
};

// When a read goes unanswered: leave the settings after it unasked (a device
// that fails one costs seconds for every further request), or ask every one.
enum class AfterSilence { Stop, AskTheRest };

// Reads the settings of the list the family can read, in order, by IP. A
// reply that carries several settings (a transmitter's versions) is asked
// for once.
void readInOrder(Family family, const uint8_t address[4], std::span<const SettingId> order, AfterSilence afterSilence,
                 ReadValues& out);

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
