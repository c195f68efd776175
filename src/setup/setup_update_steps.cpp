/*
 * Builds UpdateStep values that compare a control's value with the last-read setting and send it
 * only when the two differ. Integer settings are compared when the step runs. Byte settings (IP
 * configuration, MAC, name) are compared once, when the step is built. A negative send result
 * marks the step Failed and anything else marks it Sent. thenOnGui attaches a follow-up that runs
 * on the GUI thread after the step was sent.
 */
#include "setup_update_steps.h"

#include <cstring>

#include "dialog_builder.h"
#include "ipv4_field.h"
#include "setup_conversions.h"
#include "device_text.h"

namespace kweave::setup {

using Result = UpdateStep::Result;

// send is moved into the step and runs only when value differs from stored; for example, value 1
// with stored 0 sends 1.
UpdateStep sendIfChanged(const char* setting, int value, int stored, std::function<int(int)> send) {
    return {QString::fromUtf8(setting), [value, stored, send = std::move(send)] {
                if (value == stored)
                    return Result::Unchanged;
                return send(value) < 0 ? Result::Failed : Result::Sent;
            },
            {}};
}

UpdateStep bytesStep(const char* setting, std::vector<uint8_t> value, const uint8_t* stored,
                     std::function<int(const uint8_t*)> send) {
    // The comparison happens here, when the step is built, so stored must hold at least
    // value.size() bytes at this point; running the step only sends.
    const bool same = std::memcmp(value.data(), stored, value.size()) == 0;
    return {QString::fromUtf8(setting), [value = std::move(value), same, send = std::move(send)] {
                if (same)
                    return Result::Unchanged;
                return send(value.data()) < 0 ? Result::Failed : Result::Sent;
            },
            {}};
}

// Field i fills bytes 4i to 4i+3: the address first, then the netmask, then the gateway.
std::array<uint8_t, 12> ipConfigOf(QWidget& page, const IpFieldIds& ids) {
    std::array<uint8_t, 12> config{};
    for (int i = 0; i < 3; ++i) {
        const ui::Ipv4Field::Octets octets = ui::control<ui::Ipv4Field>(&page, ids[i])->address();
        std::copy(octets.begin(), octets.end(), config.begin() + 4 * i);
    }
    return config;
}

void showIpConfig(QWidget& page, const IpFieldIds& ids, const uint8_t config[12]) {
    for (int i = 0; i < 3; ++i) {
        const uint8_t* a = config + 4 * i;
        ui::control<ui::Ipv4Field>(&page, ids[i])->setAddress({a[0], a[1], a[2], a[3]});
    }
}

UpdateStep ipConfigStep(QWidget& page, const IpFieldIds& ids, const uint8_t stored[12],
                        std::function<int(const uint8_t*)> send) {
    const std::array<uint8_t, 12> config = ipConfigOf(page, ids);
    return bytesStep("IP configuration", {config.begin(), config.end()}, stored, std::move(send));
}

UpdateStep macStep(const QString& text, const uint8_t stored[6], std::function<int(const uint8_t*)> send) {
    const std::array<uint8_t, 6> mac = ui::macFromHexDigits(text);
    return bytesStep("MAC address", {mac.begin(), mac.end()}, stored, std::move(send));
}

// A plain integer step with onSent attached.
UpdateStep groupStep(int value, int stored, std::function<int(int)> send, std::function<void()> onSent) {
    return thenOnGui(sendIfChanged("group ID", value, stored, std::move(send)), std::move(onSent));
}

// Any onSent already set on step is replaced.
UpdateStep thenOnGui(UpdateStep step, std::function<void()> onSent) {
    step.onSent = std::move(onSent);
    return step;
}

UpdateStep nameStep(const QString& text, const uint8_t stored[32], std::function<int(const uint8_t*)> send) {
    // The text is first turned into the device's 32-byte field, so the comparison with stored
    // covers all 32 bytes, padding included.
    const std::array<uint8_t, 32> name = ui::nameField(text);
    return bytesStep("device name", {name.begin(), name.end()}, stored, std::move(send));
}

}  // namespace kweave::setup
