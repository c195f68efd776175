// The Tx and Rx firmware upgrade dialogs: one row per firmware (path, "...",
// upgrade button), the progress bar below with its text to the right.
#include "resource_ids.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

// Two firmware rows 22 units apart (y 14 and 36). Each row has a path edit, a "..." button and an
// upgrade button created with StyleDisabled. The progress bar and its text sit below, at y 68 and
// 70.
const DialogTemplate& txUpgradeTemplate() {
    static const DialogTemplate t{
        IDD_TX_UPGRADE,
        "Tx Upgrade",
        363,
        105,
        kDialogFont,
        kDialogFontSize,
        {
            {IDC_TX_UPGRADE_TX_PATH, K::Edit, "", StyleBorder | StyleAutoHScroll, {7, 14, 200, 14}},
            {IDC_TX_UPGRADE_TX_BROWSE, K::PushButton, "...", StyleNone, {212, 14, 24, 14}},
            {IDC_TX_UPGRADE_TX_START, K::PushButton, "Upgrade Tx FW", StyleDisabled, {242, 14, 114, 14}},
            {IDC_TX_UPGRADE_ENCODER_PATH, K::Edit, "", StyleBorder | StyleAutoHScroll, {7, 36, 200, 14}},
            {IDC_TX_UPGRADE_ENCODER_BROWSE, K::PushButton, "...", StyleNone, {212, 36, 24, 14}},
            {IDC_TX_UPGRADE_ENCODER_START, K::PushButton, "Upgrade Encoder FW", StyleDisabled, {242, 36, 114, 14}},
            {IDC_TX_UPGRADE_PROGRESS, K::ProgressBar, "", StyleNone, {7, 68, 220, 12}},
            {IDC_TX_UPGRADE_TEXT, K::StaticText, "", StyleNone, {232, 70, 124, 10}},
        }};
    return t;
}

// With only one firmware row, the progress bar moves up to y 46 and the frame is 80 tall instead
// of 105. The text beside the bar ends at 353 (232 + 121), the same right edge as the upgrade
// button (242 + 111); in the Tx dialog both end at 356.
const DialogTemplate& rxUpgradeTemplate() {
    static const DialogTemplate t{
        IDD_RX_UPGRADE,
        "Rx Upgrade",
        360,
        80,
        kDialogFont,
        kDialogFontSize,
        {
            {IDC_RX_UPGRADE_PATH, K::Edit, "", StyleBorder | StyleAutoHScroll, {7, 14, 200, 14}},
            {IDC_RX_UPGRADE_BROWSE, K::PushButton, "...", StyleNone, {212, 14, 24, 14}},
            {IDC_RX_UPGRADE_START, K::PushButton, "Upgrade Rx FW", StyleDisabled, {242, 14, 111, 14}},
            {IDC_RX_UPGRADE_PROGRESS, K::ProgressBar, "", StyleNone, {7, 46, 220, 12}},
            {IDC_RX_UPGRADE_TEXT, K::StaticText, "", StyleNone, {232, 48, 121, 10}},
        }};
    return t;
}

}  // namespace kweave::res
