// The three values a device takes by its MAC alone (the lists' Update,
// set-by-mac, a mode being applied): its name, group ID and device ID, the
// largest number each takes and the words every front end names them by.
#pragma once

#include <optional>
#include <string_view>

namespace kweave::core {

enum class MacField { Name, Group, Id };

inline constexpr long kMaxGroupId = 65535;  // 16 bits on the wire
inline constexpr long kMaxDeviceId = 255;   // one byte on the wire

// The largest group ID or device ID a device takes; 0 for the name.
long largestNumber(MacField field);

// In sentences: "name", "group ID", "device ID".
const char* macFieldWord(MacField field);
// As a JSON key: "name", "groupId", "deviceId".
const char* macFieldKey(MacField field);
// As kweave set-by-mac takes it: "name", "group", "id".
const char* macFieldArgument(MacField field);
std::optional<MacField> macFieldOfArgument(std::string_view argument);

}  // namespace kweave::core
