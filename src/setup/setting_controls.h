// The settings of a setup page and the controls that hold them: showing a
// device's values in the controls, and taking the controls' values back as
// the device takes them. The setting's row decides how (a list position, a
// check box, a number field, the MAC digits, a name or version text).
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

#include "settings_table.h"

namespace kweave::setup {

struct SettingControl {
    core::SettingId id;
    // The control; for the IP configuration the address, netmask and gateway fields.
    std::array<int, 3> controls;
};
using SettingControls = std::span<const SettingControl>;

// What a page reads, in which order, and which of its controls Update sends
// in which order.
struct PageSettings {
    core::Family family;
    std::span<const core::SettingId> readOrder;
    std::span<const core::SettingId> sendOrder;
    SettingControls controls;
};

void showSetting(QWidget& page, const SettingControl& control, const core::SettingValues& values);

// The value the control holds now; for a number field its leading decimal
// number, kept to the device's 16 bits.
core::SettingValue controlValue(QWidget& page, const SettingControl& control);

// Whether the value differs from the one last read, the way the setting is
// compared: numbers as numbers, addresses and names byte for byte.
bool differsFrom(const core::Setting& setting, const core::SettingValue& value, const core::SettingValue& stored);

// A device text field of 32 bytes (zeros when nothing was read).
std::array<uint8_t, 32> textField(const core::SettingValue& value);

// The control a setting is shown in; null when the page has none for it.
const SettingControl* controlFor(SettingControls controls, core::SettingId id);

}  // namespace kweave::setup
