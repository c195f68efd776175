/*
 * Moves setting values between core::SettingValues and the page's widgets. showSetting and
 * blankSetting fill a setting's widgets, and controlState snapshots their texts.
 * checkedControlValue reads a setting back, with a problem text and the widget to point at. The
 * widget kind is chosen by qobject_cast on the setting's first control id. IpConfig settings
 * instead use three Ipv4Fields over twelve bytes.
 */
#include "setting_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

#include "address_check.h"
#include "device_text.h"
#include "dialog_builder.h"
#include "field_check.h"
#include "ipv4_field.h"
#include "setup_conversions.h"
#include "setup_page_forms.h"

namespace kweave::setup {

using core::ValueType;

namespace {

// The configuration holds three 4-byte addresses back to back: bytes 0–3 go to ids[0], 4–7 to
// ids[1] and 8–11 to ids[2].
void showIpConfig(QWidget& page, const std::array<int, 3>& ids, const uint8_t config[12]) {
    for (int i = 0; i < 3; ++i) {
        const uint8_t* a = config + 4 * i;
        ui::control<ui::Ipv4Field>(&page, ids[i])->setAddress({a[0], a[1], a[2], a[3]});
    }
}

// The address fields in the order the configuration holds them.
constexpr core::AddressField kIpFields[3] = {core::AddressField::Address, core::AddressField::Netmask,
                                             core::AddressField::Gateway};

// Only the first problem is kept, so the earliest field with a bad octet is reported; the bytes
// are filled in even then. The cross-field ipConfigProblem check runs only when every octet was
// fine.
core::SettingValue ipConfigOf(QWidget& page, const std::array<int, 3>& ids, QString& problem, QWidget*& where) {
    core::SettingValue value;
    for (int i = 0; i < 3; ++i) {
        auto* field = ui::control<ui::Ipv4Field>(&page, ids[i]);
        // Within one field, an out-of-range octet is reported before a blank one.
        const int badOctet = field->outOfRangeOctet() >= 0 ? field->outOfRangeOctet() : field->blankOctet();
        if (badOctet >= 0 && problem.isEmpty()) {
            problem = QString::fromStdString(core::octetRangeText(kIpFields[i], field->text().toStdString()));
            where = field->octetEdit(badOctet);
        }
        const ui::Ipv4Field::Octets octets = field->address();
        std::copy(octets.begin(), octets.end(), value.bytes.begin() + 4 * i);
    }
    if (problem.isEmpty()) {
        auto part = [&value](int i) {
            core::Ipv4Octets octets{};
            std::copy_n(value.bytes.begin() + 4 * i, 4, octets.begin());
            return octets;
        };
        // ipConfigProblem writes the offending field here; its value then indexes ids, which
        // follow the Address, Netmask, Gateway order of kIpFields.
        core::AddressField field = core::AddressField::Address;
        problem = QString::fromStdString(
            core::ipConfigProblem(part(0), part(1), part(2), core::loopbackAddressesAllowed(), &field));
        if (!problem.isEmpty())
            where = ui::control<ui::Ipv4Field>(&page, ids[static_cast<size_t>(field)])->octetEdit(0);
    }
    return value;
}

QString editText(const core::Setting& setting, const core::SettingValue& value) {
    switch (setting.type) {
        case ValueType::Mac: return devicelist::macText(value.bytes.data());
        case ValueType::Text: return devicelist::nameText(textField(value).data());
        default: return QString::number(value.number);
    }
}

// Always returns a value, even when problem is set; a number that cannot be read becomes 0, and
// why carries the reason.
core::SettingValue editValue(const core::Setting& setting, const QString& text, QString& problem) {
    core::SettingValue value;
    std::string why;
    switch (setting.type) {
        case ValueType::Mac: {
            why = core::typedMacProblem(setting, text.toStdString());
            const core::MacBytes mac = devicelist::macFromHexDigits(text);
            std::copy(mac.begin(), mac.end(), value.bytes.begin());
            break;
        }
        case ValueType::Text: {
            // A name that does not fit is refused, never cut.
            why = core::typedTextProblem(setting, text.toStdString());
            const core::NameField field = devicelist::nameField(text);
            // Takes all field.size() bytes of the name field, not just the typed characters.
            value.text.assign(reinterpret_cast<const char*>(field.data()), field.size());
            break;
        }
        default: value.number = core::typedNumber(setting, text.toStdString(), why).value_or(0); break;
    }
    problem = QString::fromStdString(why);
    return value;
}

}  // namespace

// A check box is on only when the value's page position is 1; a combo box shows the page position;
// a label shows the version text. Widgets of any other kind are left unchanged.
void showSetting(QWidget& page, const SettingControl& control, const core::SettingValues& values) {
    const core::Setting& setting = core::setting(control.id);
    const core::SettingValue& value = values[control.id];
    if (setting.type == ValueType::IpConfig) {
        showIpConfig(page, control.controls, value.bytes.data());
        return;
    }
    QWidget* widget = ui::control<QWidget>(&page, control.controls[0]);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(core::pagePosition(setting, value.number) == 1);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentIndex(core::pagePosition(setting, value.number));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(editText(setting, value));
    else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(versionText(textField(value).data()));
}

// listIndex is used only when the control is a combo box.
void blankSetting(QWidget& page, const SettingControl& control, int listIndex) {
    if (core::setting(control.id).type == ValueType::IpConfig) {
        for (int id : control.controls) ui::control<ui::Ipv4Field>(&page, id)->setAddress({0, 0, 0, 0});
        return;
    }
    QWidget* widget = ui::control<QWidget>(&page, control.controls[0]);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(false);
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setCurrentIndex(listIndex);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->clear();
    else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(QStringLiteral("-----"));
}

// An IpConfig gives twelve strings, four octet texts per field. A check box gives "1" or "0", a
// combo box its index and an edit its text. A label gives an empty list.
QStringList controlState(QWidget& page, const SettingControl& control) {
    const core::Setting& setting = core::setting(control.id);
    QStringList state;
    if (setting.type == ValueType::IpConfig) {
        for (int id : control.controls) {
            const auto* field = ui::control<ui::Ipv4Field>(&page, id);
            for (int i = 0; i < 4; ++i) state << field->octetEdit(i)->text();
        }
        return state;
    }
    QWidget* widget = ui::control<QWidget>(&page, control.controls[0]);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) state << QString::number(box->isChecked() ? 1 : 0);
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) state << QString::number(combo->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) state << edit->text();
    return state;
}

// problem is cleared on entry, and where points at the widget even when nothing is wrong. For an
// IpConfig, where changes only when there is a problem.
core::SettingValue checkedControlValue(QWidget& page, const SettingControl& control, QString& problem,
                                       QWidget*& where) {
    problem.clear();
    const core::Setting& setting = core::setting(control.id);
    if (setting.type == ValueType::IpConfig) return ipConfigOf(page, control.controls, problem, where);
    QWidget* widget = ui::control<QWidget>(&page, control.controls[0]);
    where = widget;
    core::SettingValue value;
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        value.number = core::valueAtPagePosition(setting, box->isChecked() ? 1 : 0);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        value.number = core::valueAtPagePosition(setting, combo->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) value = editValue(setting, edit->text(), problem);
    // A label, or any widget not matched above, gives a default-constructed value.
    return value;
}

// A Mac compares only its first 6 bytes and an Address its first 4. Texts compare as 32-byte
// fields, so differences beyond byte 32 count as equal. A type outside the switch counts as
// changed.
bool differsFrom(const core::Setting& setting, const core::SettingValue& value, const core::SettingValue& stored) {
    switch (setting.type) {
        case ValueType::IpConfig: return value.bytes != stored.bytes;
        case ValueType::Mac: return !std::equal(value.bytes.begin(), value.bytes.begin() + 6, stored.bytes.begin());
        case ValueType::Address: return !std::equal(value.bytes.begin(), value.bytes.begin() + 4, stored.bytes.begin());
        case ValueType::Text: return textField(value) != textField(stored);
        case ValueType::Number:
        case ValueType::Choice: return value.number != stored.number;
    }
    return true;
}

// Copies at most 32 bytes and zero-fills the rest: a 5-byte text gives 5 bytes and then 27 zeros.
std::array<uint8_t, 32> textField(const core::SettingValue& value) {
    std::array<uint8_t, 32> field{};
    std::memcpy(field.data(), value.text.data(), std::min(value.text.size(), field.size()));
    return field;
}

// A linear search that returns the first control with this id, or nullptr when there is none.
const SettingControl* controlFor(SettingControls controls, core::SettingId id) {
    for (const SettingControl& control : controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

}  // namespace kweave::setup
