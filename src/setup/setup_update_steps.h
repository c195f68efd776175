// Building blocks of the setup pages' Update steps: each compares the value
// of its control with the loaded setting and sends it when they differ.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "setup_page_base.h"

namespace kweave::setup {

using IpFieldIds = std::array<int, 3>;  // address, netmask, gateway

UpdateStep sendIfChanged(const char* setting, int value, int stored, std::function<int(int)> send);
UpdateStep bytesStep(const char* setting, std::vector<uint8_t> value, const uint8_t* stored,
                     std::function<int(const uint8_t*)> send);

// The 12 bytes of the three address fields.
std::array<uint8_t, 12> ipConfigOf(QWidget& page, const IpFieldIds& ids);
void showIpConfig(QWidget& page, const IpFieldIds& ids, const uint8_t config[12]);

UpdateStep ipConfigStep(QWidget& page, const IpFieldIds& ids, const uint8_t stored[12],
                        std::function<int(const uint8_t*)> send);
UpdateStep macStep(const QString& text, const uint8_t stored[6], std::function<int(const uint8_t*)> send);
// The group ID step; onSent runs on the GUI thread once the group was sent.
UpdateStep groupStep(int value, int stored, std::function<int(int)> send, std::function<void()> onSent);
// step, with onSent run on the GUI thread once it was sent.
UpdateStep thenOnGui(UpdateStep step, std::function<void()> onSent);
UpdateStep nameStep(const QString& text, const uint8_t stored[32], std::function<int(const uint8_t*)> send);

}  // namespace kweave::setup
