// The Setup Ip dialog.
#include "resource_ids.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

// A device selector sits above an IP Setup group, with Update below. Labels form a column at x 20
// and fields a column at x 75. The rows step down 20 units from y 66, and each text label sits 2
// units lower than its 13-tall address field.
const DialogTemplate& setupIpTemplate() {
    // Only the controls are passed here; unlike the Tx and Rx setup pages, there is no tab order
    // list and no setting map. The Update button spans 98 to 148, centred in the 247-wide frame.
    static const DialogTemplate t{IDD_SETUP_IP,
                                  "Setup Ip",
                                  247,
                                  197,
                                  kDialogFont,
                                  kDialogFontSize,
                                  {
                                      {IDC_STATIC, K::GroupBox, "Device Selection", StyleNone, {7, 7, 233, 36}},
                                      {IDC_SETUP_IP_DEVICE_LIST, K::DropDownList, "", StyleVScroll, {15, 20, 217, 100}},
                                      {IDC_STATIC, K::GroupBox, "IP Setup", StyleNone, {7, 50, 233, 110}},
                                      {IDC_STATIC, K::StaticText, "IP:", StyleNone, {20, 68, 50, 10}},
                                      {IDC_SETUP_IP_ADDRESS, K::IpAddress, "", StyleNone, {75, 66, 120, 13}},
                                      {IDC_STATIC, K::StaticText, "Netmask:", StyleNone, {20, 88, 50, 10}},
                                      {IDC_SETUP_IP_NETMASK, K::IpAddress, "", StyleNone, {75, 86, 120, 13}},
                                      {IDC_STATIC, K::StaticText, "Gateway:", StyleNone, {20, 108, 50, 10}},
                                      {IDC_SETUP_IP_GATEWAY, K::IpAddress, "", StyleNone, {75, 106, 120, 13}},
                                      {IDC_STATIC, K::StaticText, "DHCP:", StyleNone, {20, 128, 50, 10}},
                                      {IDC_SETUP_IP_DHCP, K::CheckBox, "On", StyleNone, {75, 127, 40, 10}},
                                      {IDC_SETUP_IP_UPDATE, K::PushButton, "Update", StyleNone, {98, 170, 50, 14}},
                                  }};
    return t;
}

}  // namespace kweave::res
