// The Pre edit mode page and the Save Mode dialog.
#include "resource_ids.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

// Two side-by-side group boxes each frame a report list, one for Tx and one for Rx. Each list sits
// 6 to 7 units inside its frame (Tx group at x 19, list at 25). The save and delete buttons, the
// current mode name and the mode selector run along the bottom.
const DialogTemplate& modePageTemplate() {
    // The two label controls share IDC_STATIC, so only the controls with their own ids can be told
    // apart by id.
    static const DialogTemplate t{IDD_MODE_PAGE,
                                  "Pre edit mode",
                                  487,
                                  280,
                                  kDialogFont,
                                  kDialogFontSize,
                                  {
                                      {IDC_MODE_TX_GROUP, K::GroupBox, "Tx Device", StyleNone, {19, 17, 221, 216}},
                                      {IDC_MODE_RX_GROUP, K::GroupBox, "Rx Device", StyleNone, {251, 19, 221, 214}},
                                      {IDC_MODE_TX_LIST, K::ReportList, "", StyleBorder, {25, 32, 208, 195}},
                                      {IDC_MODE_RX_LIST, K::ReportList, "", StyleBorder, {258, 33, 208, 196}},
                                      {IDC_MODE_SAVE, K::PushButton, "SAVE MODE", StyleNone, {181, 244, 50, 14}},
                                      {IDC_MODE_DELETE, K::PushButton, "DEL MODE", StyleNone, {252, 244, 50, 14}},
                                      {IDC_STATIC, K::StaticText, "Current Mode Name:", StyleNone, {15, 247, 85, 15}},
                                      {IDC_MODE_NAME, K::StaticText, "Static", StyleNone, {96, 246, 77, 14}},
                                      {IDC_STATIC, K::StaticText, "Select Mode:", StyleNone, {324, 248, 51, 8}},
                                      {IDC_MODE_COMBO, K::DropDownList, "", StyleVScroll, {387, 243, 72, 30}},
                                  }};
    return t;
}

// A name edit above OK and Cancel. Of the edits in these files, only this one also sets
// StyleSingleLine.
const DialogTemplate& saveModeTemplate() {
    // The edit starts empty and spans x 54 to 150, so its centre (102) lies close to the frame's
    // centre (104.5 of 209).
    static const DialogTemplate t{IDD_SAVE_MODE,
                                  "Save Mode",
                                  209,
                                  116,
                                  kDialogFont,
                                  kDialogFontSize,
                                  {
                                      {IDC_SAVE_MODE_NAME,
                                       K::Edit,
                                       "",
                                       StyleSingleLine | StyleCentered | StyleAutoHScroll | StyleBorder,
                                       {54, 31, 96, 20}},
                                      {IDOK, K::DefPushButton, "OK", StyleNone, {47, 79, 50, 14}},
                                      {IDCANCEL, K::PushButton, "Cancle", StyleNone, {113, 78, 50, 14}},
                                  }};
    return t;
}

}  // namespace kweave::res
