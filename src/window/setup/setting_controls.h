// The settings of a setup page and the controls that hold them: showing a
// device's values in the controls, and taking the controls' values back as
// the device takes them. The setting's row decides how (a list position, a
// check box, a number field, the MAC digits, a name or version text).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

#include "dialog_template.h"
#include "settings_table.h"

namespace kweave::setup {

using res::SettingControl;
using SettingControls = std::span<const SettingControl>;

// What a page reads, in which order, and which of its controls Update sends
// in which order. The controls come from the page's dialog template.
struct PageSettings {
    core::Family family;
    std::span<const core::SettingId> readOrder;
    std::span<const core::SettingId> sendOrder;
    // What stays on show while the device list changes and is emptied only
    // for a device that does not answer (its name, say).
    std::span<const core::SettingId> deviceFields;
    SettingControls controls = {};
};

void showSetting(QWidget& page, const SettingControl& control, const core::SettingValues& values);

// Empties the control: no text, no address, the unchecked box, a list at
// listIndex (-1: no entry), "-----" for a version.
void blankSetting(QWidget& page, const SettingControl& control, int listIndex);

// What the control shows, as text (an edit's text, a list's position, a
// check box's state, an address field's four octets). The page keeps it for
// the values it showed, so it can tell a field the operator changed from
// one it did not touch.
QStringList controlState(QWidget& page, const SettingControl& control);

// The value the control holds now, checked the way the setting must be
// before it is sent: a number as digits within the setting's limits, a name
// within its 32 bytes, a MAC as twelve hex digits, an IP configuration as
// one a device can be given. When the check fails, problem says why (one
// sentence naming the field), where is the widget to correct (an address
// field's octet, say) and the value must not be sent.
core::SettingValue checkedControlValue(QWidget& page, const SettingControl& control, QString& problem, QWidget*& where);

// Whether the value differs from the one last read, the way the setting is
// compared: numbers as numbers, addresses and names byte for byte.
bool differsFrom(const core::Setting& setting, const core::SettingValue& value, const core::SettingValue& stored);

// A device text field of 32 bytes (zeros when nothing was read).
std::array<uint8_t, 32> textField(const core::SettingValue& value);

// The control a setting is shown in; null when the page has none for it.
const SettingControl* controlFor(SettingControls controls, core::SettingId id);

}  // namespace kweave::setup
