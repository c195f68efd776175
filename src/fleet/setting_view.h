// Settings as the fleet views read and show them: which of a device's
// values were read, and the text of each. The settings table says which
// settings a view shows (core::inventorySettings() and the like), so a new
// row shows up in every view without them naming it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "devicelink.h"
#include "setting_reads.h"
#include "settings_table.h"

namespace kweave::fleet {

using core::ReadValues;

core::Family familyOf(const DeviceEntry& device);
// Whether the device's kind can read the setting: a view shows it for that
// device (as "-----" when it was not read) or leaves the cell empty.
bool readable(core::SettingId id, const DeviceEntry& device);

// Reads the settings the device's kind can read, in order, by IP. A reply
// that carries several settings (a transmitter's versions) is asked for once.
// With eachAfterTheLast, a setting is asked only when the one before it
// answered: a device that fails one costs seconds for every further request.
void readByIp(const DeviceEntry& device, std::span<const core::SettingId> order, bool eachAfterTheLast,
              ReadValues& out);

// A value as one printable line: the word of a choice, a dotted quad, …
std::string valueText(const core::Setting& setting, const core::SettingValue& value);
std::optional<std::string> valueText(const core::Setting& setting, const ReadValues& read);

}  // namespace kweave::fleet
