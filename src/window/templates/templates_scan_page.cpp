// The Device Scan Page.
#include "resource_ids.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

// Scan setup runs across the top, the Tx and Rx report lists sit side by side, and the buttons and
// mode selector are below. The group titles start as "Tx Device: 0" and "Rx Device: 0".
const DialogTemplate& scanPageTemplate() {
    // The last list is the tab order, and it does not follow the layout: Start Scan comes first
    // and the scan time edit seventh, after Update. Unlike the mode page's selector, this combo
    // sets StyleSorted. The progress bar spans 456 units from x 15, under the whole Scan Setup
    // row.
    static const DialogTemplate t{
        IDD_SCAN_PAGE,
        "Device Scan Page",
        487,
        292,
        kDialogFont,
        kDialogFontSize,
        {
            {IDC_STATIC, K::GroupBox, "Scan Setup", StyleNone, {7, 4, 473, 52}},
            {IDC_STATIC, K::StaticText, "Device Scan Time:", StyleNone, {15, 21, 75, 12}},
            // The page puts the initial scan time in when it initialises.
            {IDC_SCAN_TIME, K::Edit, "", StyleDigitsOnly | StyleBorder | StyleAutoHScroll, {101, 19, 49, 13}},
            {IDC_STATIC, K::StaticText, "Seconds", StyleCentered, {155, 21, 29, 13}},
            {IDC_SCAN_START, K::PushButton, "Start Scan", StyleNone, {358, 21, 77, 13}},
            {IDC_SCAN_PROGRESS, K::ProgressBar, "", StyleNone, {15, 44, 456, 9}},
            {IDC_SCAN_TX_GROUP, K::GroupBox, "Tx Device: 0", StyleNone, {7, 66, 229, 194}},
            {IDC_SCAN_TX_LIST, K::ReportList, "", StyleBorder, {15, 77, 214, 179}},
            {IDC_SCAN_RX_GROUP, K::GroupBox, "Rx Device: 0", StyleNone, {252, 66, 228, 193}},
            {IDC_SCAN_RX_LIST, K::ReportList, "", StyleBorder, {258, 77, 214, 178}},
            {IDC_SCAN_TX_SETUP, K::PushButton, "tx_setup", StyleNone, {19, 265, 50, 14}},
            {IDC_SCAN_RX_SETUP, K::PushButton, "rx_setup", StyleNone, {73, 265, 50, 14}},
            {IDC_SCAN_UPDATE, K::PushButton, "Update", StyleNone, {213, 265, 50, 14}},
            {IDC_STATIC, K::StaticText, "Select Mode:", StyleNone, {310, 268, 56, 8}},
            {IDC_SCAN_MODE_COMBO, K::DropDownList, "", StyleSorted | StyleVScroll, {373, 266, 72, 30}},
        },
        {IDC_SCAN_START, IDC_SCAN_TX_LIST, IDC_SCAN_RX_LIST, IDC_SCAN_TX_SETUP, IDC_SCAN_RX_SETUP, IDC_SCAN_UPDATE,
         IDC_SCAN_TIME, IDC_SCAN_MODE_COMBO}};
    return t;
}

}  // namespace kweave::res
