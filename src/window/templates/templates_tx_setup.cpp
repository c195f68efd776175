// The Tx Setup Page. Left column: device selection, device info and the
// misc settings; right column: the parameter settings; the action buttons
// along the bottom.
#include "resource_ids.h"
#include "setup_choices.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

namespace {

// Uses the same blocks as the Rx page, with two differences. The info group has an Encoder Version
// row where Rx shows Tx Device IP. Video Bitrate, Downscale Setup and Stream Output Path take the
// place of Display Setup. Misc Setup and Parameter Setup both end at y 294 (166 + 128, 4 + 290), 4
// units lower than on the Rx page, and the buttons follow at y 302.
const std::vector<ControlTemplate>& txControls() {
    // The info rows step down 14 units from y 51 to 135, each a 70-wide label at x 15 and a
    // 138-wide value at x 90 that starts as "-----". The bitrate row repeats a label, an edit and
    // "Kbps" every 66 units, with the edits at x 273, 339 and 405. The last "Kbps" ends at 454,
    // inside the group's right edge of 464.
    static const std::vector<ControlTemplate> controls{
        {IDC_STATIC, K::GroupBox, "Tx Device Selection", StyleNone, {7, 4, 229, 30}},
        {IDC_TX_DEVICE_LIST, K::DropDownList, "", StyleVScroll, {15, 15, 213, 100}},

        {IDC_STATIC, K::GroupBox, "Tx Device Info", StyleNone, {7, 38, 229, 124}},
        {IDC_TX_NAME_LABEL, K::StaticText, "Device Name:", StyleNone, {15, 51, 70, 10}},
        {IDC_TX_NAME_VALUE, K::StaticText, "-----", StyleNone, {90, 51, 138, 10}},
        {IDC_TX_IP_LABEL, K::StaticText, "Device IP:", StyleNone, {15, 65, 70, 10}},
        {IDC_TX_IP_VALUE, K::StaticText, "-----", StyleNone, {90, 65, 138, 10}},
        {IDC_STATIC, K::StaticText, "Tx Version:", StyleNone, {15, 79, 70, 10}},
        {IDC_TX_VERSION_VALUE, K::StaticText, "-----", StyleNone, {90, 79, 138, 10}},
        {IDC_STATIC, K::StaticText, "Encoder Version:", StyleNone, {15, 93, 70, 10}},
        {IDC_TX_ENCODER_VERSION_VALUE, K::StaticText, "-----", StyleNone, {90, 93, 138, 10}},
        {IDC_TX_LAN_LABEL, K::StaticText, "Lan Status:", StyleNone, {15, 107, 70, 10}},
        {IDC_TX_LAN_VALUE, K::StaticText, "-----", StyleNone, {90, 107, 138, 10}},
        {IDC_TX_VIDEO_LOCK_LABEL, K::StaticText, "Video Lock:", StyleNone, {15, 121, 70, 10}},
        {IDC_TX_VIDEO_LOCK_VALUE, K::StaticText, "-----", StyleNone, {90, 121, 138, 10}},
        {IDC_TX_HDCP_LABEL, K::StaticText, "HDCP:", StyleNone, {15, 135, 70, 10}},
        {IDC_TX_HDCP_VALUE, K::StaticText, "-----", StyleNone, {90, 135, 138, 10}},

        {IDC_STATIC, K::GroupBox, "Misc Setup", StyleNone, {7, 166, 229, 128}},
        {IDC_TX_DEVICE_NAME_GROUP, K::GroupBox, "Device Name", StyleNone, {13, 178, 217, 28}},
        {IDC_TX_DEVICE_NAME, K::Edit, "", StyleBorder | StyleAutoHScroll, {21, 189, 201, 12}, 32},
        {IDC_STATIC, K::GroupBox, "Group ID", StyleNone, {13, 210, 105, 28}},
        {IDC_TX_GROUP_ID, K::Edit, "", StyleBorder | StyleAutoHScroll | StyleDigitsOnly, {21, 221, 89, 12}, 5},
        {IDC_STATIC, K::GroupBox, "Uart Baudrate", StyleNone, {124, 210, 106, 28}},
        {IDC_TX_BAUD_RATE, K::DropDownList, "", StyleVScroll, {132, 221, 90, 80}, 0, kBaudRateChoices},
        {IDC_STATIC, K::GroupBox, "Mac Address", StyleNone, {13, 242, 105, 28}},
        {IDC_TX_MAC, K::HexEdit, "", StyleBorder | StyleAutoHScroll, {21, 253, 89, 12}, 12},
        {IDC_STATIC, K::GroupBox, "Streaming Mode", StyleNone, {124, 242, 106, 28}},
        {IDC_TX_STREAMING_MODE, K::DropDownList, "", StyleVScroll, {132, 253, 90, 50}, 0, kStreamingModeChoices},

        {IDC_STATIC, K::GroupBox, "Parameter Setup", StyleNone, {244, 4, 226, 290}},
        {IDC_STATIC, K::GroupBox, "IP Setup", StyleNone, {250, 16, 214, 76}},
        {IDC_STATIC, K::StaticText, "IP:", StyleNone, {258, 30, 40, 10}},
        {IDC_TX_IP_ADDRESS, K::IpAddress, "", StyleNone, {300, 28, 110, 13}},
        {IDC_STATIC, K::StaticText, "Netmask:", StyleNone, {258, 46, 40, 10}},
        {IDC_TX_NETMASK, K::IpAddress, "", StyleNone, {300, 44, 110, 13}},
        {IDC_STATIC, K::StaticText, "Gateway:", StyleNone, {258, 62, 40, 10}},
        {IDC_TX_GATEWAY, K::IpAddress, "", StyleNone, {300, 60, 110, 13}},
        {IDC_STATIC, K::StaticText, "DHCP:", StyleNone, {258, 77, 40, 10}},
        {IDC_TX_DHCP, K::CheckBox, "On", StyleNone, {300, 76, 40, 10}},

        {IDC_STATIC, K::GroupBox, "Video Bitrate", StyleNone, {250, 98, 214, 32}},
        {IDC_TX_BITRATE_FHD_LABEL, K::StaticText, "FHD:", StyleNone, {256, 113, 16, 10}},
        {IDC_TX_BITRATE_FHD, K::Edit, "", StyleBorder | StyleAutoHScroll | StyleDigitsOnly, {273, 111, 30, 12}, 5},
        {IDC_STATIC, K::StaticText, "Kbps", StyleNone, {305, 113, 17, 10}},
        {IDC_STATIC, K::StaticText, "HD:", StyleNone, {325, 113, 13, 10}},
        {IDC_TX_BITRATE_HD, K::Edit, "", StyleBorder | StyleAutoHScroll | StyleDigitsOnly, {339, 111, 30, 12}, 5},
        {IDC_STATIC, K::StaticText, "Kbps", StyleNone, {371, 113, 17, 10}},
        {IDC_STATIC, K::StaticText, "SD:", StyleNone, {391, 113, 13, 10}},
        {IDC_TX_BITRATE_SD, K::Edit, "", StyleBorder | StyleAutoHScroll | StyleDigitsOnly, {405, 111, 30, 12}, 5},
        {IDC_STATIC, K::StaticText, "Kbps", StyleNone, {437, 113, 17, 10}},

        {IDC_STATIC, K::GroupBox, "Downscale Setup", StyleNone, {250, 136, 214, 48}},
        {IDC_STATIC, K::StaticText, "Full HD:", StyleNone, {258, 151, 40, 10}},
        {IDC_TX_DOWNSCALE_FHD,
         K::DropDownList,
         "",
         StyleVScroll,
         {300, 149, 120, 60},
         0,
         {"Full HD", "Full HD -> HD", "Full HD -> SD"}},
        {IDC_STATIC, K::StaticText, "HD:", StyleNone, {258, 167, 40, 10}},
        {IDC_TX_DOWNSCALE_HD, K::DropDownList, "", StyleVScroll, {300, 165, 120, 50}, 0, {"HD", "HD -> SD"}},

        {IDC_STATIC, K::GroupBox, "Stream Output Path", StyleNone, {250, 190, 214, 32}},
        {IDC_TX_OUTPUT_PATH,
         K::DropDownList,
         "",
         StyleVScroll,
         {258, 203, 198, 70},
         0,
         {"Loopthrough and Network Output", "Disable Network Output", "Disable Loopthrough Output",
          "Disable All Video Output"}},

        {IDC_TX_UPDATE, K::PushButton, "Update", StyleNone, {185, 302, 60, 14}},
        {IDC_TX_REBOOT, K::PushButton, "Reboot", StyleNone, {252, 302, 60, 14}},
        {IDC_TX_FIRMWARE_UPGRADE, K::PushButton, "Firmware Upgrade", StyleNone, {319, 302, 72, 14}},
        {IDC_TX_FACTORY_RESET, K::PushButton, "Factory Reset", StyleNone, {398, 302, 72, 14}},
    };
    // The baud rate and streaming mode lists share kBaudRateChoices and kStreamingModeChoices with
    // the Rx page. The downscale and output path choices are written inline and belong to this
    // page alone.
    return controls;
}

// Reading order: the left column top to bottom (each row left to right),
// then the right column, then the buttons along the bottom.
const std::vector<int>& txTabOrder() {
    // Twenty entries: every input and button in reading order, with no labels, value texts or
    // group boxes. The three bitrate edits come before the two downscale lists and the output
    // path.
    static const std::vector<int> order{
        IDC_TX_DEVICE_LIST,    IDC_TX_DEVICE_NAME, IDC_TX_GROUP_ID,   IDC_TX_BAUD_RATE,        IDC_TX_MAC,
        IDC_TX_STREAMING_MODE, IDC_TX_IP_ADDRESS,  IDC_TX_NETMASK,    IDC_TX_GATEWAY,          IDC_TX_DHCP,
        IDC_TX_BITRATE_FHD,    IDC_TX_BITRATE_HD,  IDC_TX_BITRATE_SD, IDC_TX_DOWNSCALE_FHD,    IDC_TX_DOWNSCALE_HD,
        IDC_TX_OUTPUT_PATH,    IDC_TX_UPDATE,      IDC_TX_REBOOT,     IDC_TX_FIRMWARE_UPGRADE, IDC_TX_FACTORY_RESET,
    };
    return order;
}

// Maps each core::SettingId the Tx page handles to its controls. Ip again takes address, netmask
// and gateway, in that order. Version and EncoderVersion point at the two static value texts. Each
// bitrate and downscale setting has its own entry with one control.
const std::vector<SettingControl>& txSettings() {
    using enum core::SettingId;
    static const std::vector<SettingControl> settings{
        {Dhcp, {IDC_TX_DHCP}},
        {Output, {IDC_TX_OUTPUT_PATH}},
        {Group, {IDC_TX_GROUP_ID}},
        {Baud, {IDC_TX_BAUD_RATE}},
        {DownscaleFullHd, {IDC_TX_DOWNSCALE_FHD}},
        {DownscaleHd, {IDC_TX_DOWNSCALE_HD}},
        {Streaming, {IDC_TX_STREAMING_MODE}},
        {BitrateFullHd, {IDC_TX_BITRATE_FHD}},
        {BitrateHd, {IDC_TX_BITRATE_HD}},
        {BitrateSd, {IDC_TX_BITRATE_SD}},
        {Ip, {IDC_TX_IP_ADDRESS, IDC_TX_NETMASK, IDC_TX_GATEWAY}},
        {Mac, {IDC_TX_MAC}},
        {Name, {IDC_TX_DEVICE_NAME}},
        {Version, {IDC_TX_VERSION_VALUE}},
        {EncoderVersion, {IDC_TX_ENCODER_VERSION_VALUE}},
    };
    return settings;
}

}  // namespace

// Same assembly as the Rx page, in a 477 by 322 frame. The frame is four units taller to match the
// lower blocks, so the buttons end at 316 (302 + 14), 6 units above the bottom.
const DialogTemplate& txSetupTemplate() {
    // The helpers run while the arguments are evaluated on the first call, so all three tables
    // exist before t is constructed.
    static const DialogTemplate t{IDD_TX_SETUP,    "Tx Setup Page", 477,          322,         kDialogFont,
                                  kDialogFontSize, txControls(),    txTabOrder(), txSettings()};
    return t;
}

}  // namespace kweave::res
