// How the Tx and Rx setup pages show settings and take them back: a choice
// is a position in a list (a check box: 0 unchecked, 1 checked), a number a
// field of text. And the order in which each page reads a device's settings
// and sends the ones the operator changed.
#pragma once

#include <cstdint>

#include "settings_table.h"

namespace kweave::core {

// Where the meaning of a reported value sits in the page's list; 0 (the
// first entry) when the list does not hold it.
int pagePosition(const Setting& setting, long reported);
// The value at a position of the page's list; the first entry's outside it.
long valueAtPagePosition(const Setting& setting, int position);

// The transmitter page reads name first and its downscale and version
// replies each fill two settings.
inline constexpr SettingId kTxPageReads[] = {
    SettingId::Name,      SettingId::Dhcp,          SettingId::Ip,        SettingId::Group,
    SettingId::Baud,      SettingId::BitrateFullHd, SettingId::BitrateHd, SettingId::BitrateSd,
    SettingId::Output,    SettingId::DownscaleFullHd, SettingId::Mac,     SettingId::Version,
    SettingId::Streaming,
};
inline constexpr SettingId kTxPageSends[] = {
    SettingId::Dhcp,          SettingId::Output,    SettingId::Baud,      SettingId::Group,
    SettingId::DownscaleFullHd, SettingId::DownscaleHd, SettingId::BitrateFullHd, SettingId::BitrateHd,
    SettingId::BitrateSd,     SettingId::Ip,        SettingId::Mac,       SettingId::Name,
    SettingId::Streaming,
};
inline constexpr SettingId kRxPageReads[] = {
    SettingId::Dhcp, SettingId::Ip,   SettingId::Group, SettingId::Baud,    SettingId::Screen,    SettingId::Mac,
    SettingId::Name, SettingId::TxIp, SettingId::Osd,   SettingId::Version, SettingId::Streaming,
};
inline constexpr SettingId kRxPageSends[] = {
    SettingId::Dhcp, SettingId::Screen, SettingId::Baud, SettingId::Group,     SettingId::Ip,
    SettingId::Mac,  SettingId::Name,   SettingId::Osd,  SettingId::Streaming,
};

}  // namespace kweave::core
