// The Rx Setup Page, laid out like its Tx twin: device selection, device
// info and misc settings on the left, parameter settings on the right,
// action buttons along the bottom.
#include "resource_ids.h"
#include "setup_choices.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

namespace {

// The controls fall into four blocks: device selection and device info at the top of the left
// column, Misc Setup below them, Parameter Setup on the right, and the buttons under both. Both
// columns end at y 290 (Misc Setup 166 + 124, Parameter Setup 4 + 286), and the buttons start 8
// units lower, at y 298.
const std::vector<ControlTemplate>& rxControls() {
    // The info rows step down 14 units, from y 51 to 135. Each row pairs a 70-wide label at x 15
    // with a 138-wide value at x 90 that starts out as "-----". The value ends at 228, inside the
    // group's right edge of 236 (7 + 229).
    static const std::vector<ControlTemplate> controls{
        {IDC_RX_SELECTION_GROUP, K::GroupBox, "Rx Device Selection", StyleNone, {7, 4, 229, 30}},
        {IDC_RX_DEVICE_LIST, K::DropDownList, "", StyleVScroll, {15, 15, 213, 100}},

        {IDC_RX_INFO_GROUP, K::GroupBox, "Rx Device Info", StyleNone, {7, 38, 229, 124}},
        {IDC_RX_NAME_LABEL, K::StaticText, "Device Name:", StyleNone, {15, 51, 70, 10}},
        {IDC_RX_NAME_VALUE, K::StaticText, "-----", StyleNone, {90, 51, 138, 10}},
        {IDC_RX_IP_LABEL, K::StaticText, "Device IP:", StyleNone, {15, 65, 70, 10}},
        {IDC_RX_IP_VALUE, K::StaticText, "-----", StyleNone, {90, 65, 138, 10}},
        {IDC_STATIC, K::StaticText, "Rx Version:", StyleNone, {15, 79, 70, 10}},
        {IDC_RX_VERSION_VALUE, K::StaticText, "-----", StyleNone, {90, 79, 138, 10}},
        {IDC_STATIC, K::StaticText, "Tx Device IP:", StyleNone, {15, 93, 70, 10}},
        {IDC_RX_TX_DEVICE_IP_VALUE, K::StaticText, "-----", StyleNone, {90, 93, 138, 10}},
        {IDC_RX_LAN_LABEL, K::StaticText, "Lan Status:", StyleNone, {15, 107, 70, 10}},
        {IDC_RX_LAN_VALUE, K::StaticText, "-----", StyleNone, {90, 107, 138, 10}},
        {IDC_RX_VIDEO_LOCK_LABEL, K::StaticText, "Video Lock:", StyleNone, {15, 121, 70, 10}},
        {IDC_RX_VIDEO_LOCK_VALUE, K::StaticText, "-----", StyleNone, {90, 121, 138, 10}},
        {IDC_RX_HDCP_LABEL, K::StaticText, "HDCP:", StyleNone, {15, 135, 70, 10}},
        {IDC_RX_HDCP_VALUE, K::StaticText, "-----", StyleNone, {90, 135, 138, 10}},

        {IDC_STATIC, K::GroupBox, "Misc Setup", StyleNone, {7, 166, 229, 124}},
        {IDC_STATIC, K::GroupBox, "Device Name", StyleNone, {13, 178, 217, 28}},
        {IDC_RX_DEVICE_NAME, K::Edit, "", StyleBorder | StyleAutoHScroll, {21, 189, 201, 12}},
        {IDC_STATIC, K::GroupBox, "Group ID", StyleNone, {13, 210, 105, 28}},
        {IDC_RX_GROUP_ID, K::Edit, "", StyleBorder | StyleAutoHScroll | StyleDigitsOnly, {21, 221, 89, 12}, 5},
        {IDC_STATIC, K::GroupBox, "Uart Baudrate", StyleNone, {124, 210, 106, 28}},
        {IDC_RX_BAUD_RATE, K::DropDownList, "", StyleVScroll, {132, 221, 90, 80}, 0, kBaudRateChoices},
        {IDC_STATIC, K::GroupBox, "Mac Address", StyleNone, {13, 242, 105, 28}},
        {IDC_RX_MAC, K::HexEdit, "", StyleBorder | StyleAutoHScroll, {21, 253, 89, 12}, 12},
        {IDC_STATIC, K::GroupBox, "Streaming Mode", StyleNone, {124, 242, 106, 28}},
        {IDC_RX_STREAMING_MODE, K::DropDownList, "", StyleVScroll, {132, 253, 90, 50}, 0, kStreamingModeChoices},

        {IDC_STATIC, K::GroupBox, "Parameter Setup", StyleNone, {244, 4, 226, 286}},
        {IDC_STATIC, K::GroupBox, "IP Setup", StyleNone, {250, 16, 214, 76}},
        {IDC_STATIC, K::StaticText, "IP:", StyleNone, {258, 30, 40, 10}},
        {IDC_RX_IP_ADDRESS, K::IpAddress, "", StyleNone, {300, 28, 110, 13}},
        {IDC_STATIC, K::StaticText, "Netmask:", StyleNone, {258, 46, 40, 10}},
        {IDC_RX_NETMASK, K::IpAddress, "", StyleNone, {300, 44, 110, 13}},
        {IDC_STATIC, K::StaticText, "Gateway:", StyleNone, {258, 62, 40, 10}},
        {IDC_RX_GATEWAY, K::IpAddress, "", StyleNone, {300, 60, 110, 13}},
        {IDC_STATIC, K::StaticText, "DHCP:", StyleNone, {258, 77, 40, 10}},
        {IDC_RX_DHCP, K::CheckBox, "On", StyleNone, {300, 76, 40, 10}},

        {IDC_STATIC, K::GroupBox, "Display Setup", StyleNone, {250, 98, 214, 80}},
        {IDC_STATIC, K::GroupBox, "Screen Mode", StyleNone, {256, 110, 202, 30}},
        {IDC_RX_SCREEN_MODE, K::DropDownList, "", StyleVScroll, {264, 122, 186, 50}, 0, {"Screen On", "Screen Off"}},
        {IDC_STATIC, K::GroupBox, "OSD Information", StyleNone, {256, 142, 202, 30}},
        {IDC_RX_OSD_MODE,
         K::DropDownList,
         "",
         StyleVScroll,
         {264, 154, 186, 60},
         0,
         {"Info Display Auto Mode", "Info Display On Mode", "Info Display Off Mode"}},

        {IDC_RX_UPDATE, K::PushButton, "Update", StyleNone, {185, 298, 60, 14}},
        {IDC_RX_REBOOT, K::PushButton, "Reboot", StyleNone, {252, 298, 60, 14}},
        {IDC_RX_FIRMWARE_UPGRADE, K::PushButton, "Firmware Upgrade", StyleNone, {319, 298, 72, 14}},
        {IDC_RX_FACTORY_RESET, K::PushButton, "Factory Reset", StyleNone, {398, 298, 72, 14}},
    };
    // The baud rate and streaming mode lists take kBaudRateChoices and kStreamingModeChoices,
    // which the Tx page also uses, so editing those vectors changes both pages. Only the screen
    // and OSD choices are written here.
    return controls;
}

// Reading order: the left column top to bottom (each row left to right),
// then the right column, then the buttons along the bottom.
const std::vector<int>& rxTabOrder() {
    // Sixteen entries: only inputs and buttons, with none of the labels, value texts or group
    // boxes. IDC_RX_VERSION_VALUE appears in rxSettings, but as a static text it is left out here.
    static const std::vector<int> order{
        IDC_RX_DEVICE_LIST, IDC_RX_DEVICE_NAME,    IDC_RX_GROUP_ID,         IDC_RX_BAUD_RATE,
        IDC_RX_MAC,         IDC_RX_STREAMING_MODE, IDC_RX_IP_ADDRESS,       IDC_RX_NETMASK,
        IDC_RX_GATEWAY,     IDC_RX_DHCP,           IDC_RX_SCREEN_MODE,      IDC_RX_OSD_MODE,
        IDC_RX_UPDATE,      IDC_RX_REBOOT,         IDC_RX_FIRMWARE_UPGRADE, IDC_RX_FACTORY_RESET,
    };
    return order;
}

// Ties each core::SettingId the Rx page handles to the control or controls that show it. Ip takes
// three controls, in the order address, netmask, gateway. Version points at a static value text
// rather than an input. The entries follow neither the layout nor the tab order.
const std::vector<SettingControl>& rxSettings() {
    using enum core::SettingId;
    static const std::vector<SettingControl> settings{
        {Dhcp, {IDC_RX_DHCP}},
        {Screen, {IDC_RX_SCREEN_MODE}},
        {Group, {IDC_RX_GROUP_ID}},
        {Baud, {IDC_RX_BAUD_RATE}},
        {Ip, {IDC_RX_IP_ADDRESS, IDC_RX_NETMASK, IDC_RX_GATEWAY}},
        {Mac, {IDC_RX_MAC}},
        {Name, {IDC_RX_DEVICE_NAME}},
        {Osd, {IDC_RX_OSD_MODE}},
        {Streaming, {IDC_RX_STREAMING_MODE}},
        {Version, {IDC_RX_VERSION_VALUE}},
    };
    return settings;
}

}  // namespace

// Combines the three tables with a 477 by 318 frame. The buttons end at y 312 (298 + 14), 6 units
// above the frame's bottom.
const DialogTemplate& rxSetupTemplate() {
    // The arguments are evaluated before t is constructed, so on the first call the helpers'
    // statics are all built first.
    static const DialogTemplate t{IDD_RX_SETUP,    "Rx Setup Page", 477,          318,         kDialogFont,
                                  kDialogFontSize, rxControls(),    rxTabOrder(), rxSettings()};
    return t;
}

}  // namespace kweave::res
