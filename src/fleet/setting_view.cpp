/*
 * Links fleet device entries to the core settings table: a device's family is Tx for a transmitter
 * and Rx otherwise, and that family decides which settings can be read, how they are read by IP,
 * and how values print.
 */
#include "setting_view.h"

#include "device_name.h"
#include "fleet_scan.h"
#include "setting_codec.h"
#include "setting_reads.h"

namespace kweave::fleet {
namespace {

const core::TextForms kPrintable{printableDeviceText};

}  // namespace

core::Family familyOf(const DeviceEntry& device) { return isTransmitter(device) ? core::Family::Tx : core::Family::Rx; }

bool readable(core::SettingId id, const DeviceEntry& device) {
    // A setting is readable when its ops for the family have a get function.
    return core::setting(id).ops(familyOf(device)).get != nullptr;
}

void readByIp(const DeviceEntry& device, std::span<const core::SettingId> order, bool eachAfterTheLast,
              ReadValues& out) {
    // eachAfterTheLast becomes Stop, halting after the first silent setting; otherwise the rest
    // are still asked.
    core::readInOrder(familyOf(device), device.ipAddress, order,
                      eachAfterTheLast ? core::AfterSilence::Stop : core::AfterSilence::AskTheRest, out);
}

std::string valueText(const core::Setting& setting, const core::SettingValue& value) {
    return core::formatSettingText(setting, value, kPrintable);
}

std::optional<std::string> valueText(const core::Setting& setting, const ReadValues& read) {
    const core::SettingValue* value = read.find(setting.id);
    // A setting absent from the read values gives nullopt, so a view can tell unread from empty
    // text.
    if (value == nullptr) return std::nullopt;
    return valueText(setting, *value);
}

}  // namespace kweave::fleet
