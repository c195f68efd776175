// The one-button and two-button message dialogs and the Change Name dialog.
#include "resource_ids.h"
#include "template_tables.h"

namespace kweave::res {

using K = ControlKind;

// One default button and a centred text control, which carries "Static" as its initial text; with
// no IDCANCEL control, IDOK is the only button id.
const DialogTemplate& okTemplate() {
    // Built once, on the first call; C++ makes that first initialisation thread-safe, and later
    // calls return the same object.
    static const DialogTemplate t{IDD_OK,
                                  "Dialog",
                                  177,
                                  87,
                                  kDialogFont,
                                  kDialogFontSize,
                                  {
                                      {IDOK, K::DefPushButton, "OK", StyleNone, {60, 61, 50, 14}},
                                      {IDC_OK_MESSAGE, K::StaticText, "Static", StyleCentered, {6, 17, 164, 34}},
                                  }};
    return t;
}

// Same 177 by 87 frame as the OK dialog. The two buttons sit at x 37 and 100, each 50 wide, with a
// 13-unit gap (87 to 100) between them, and the text area is 9 units taller than in the OK dialog.
const DialogTemplate& okCancelTemplate() {
    static const DialogTemplate t{IDD_OKCANCLE,
                                  "Dialog",
                                  177,
                                  87,
                                  kDialogFont,
                                  kDialogFontSize,
                                  {
                                      {IDOK, K::DefPushButton, "OK", StyleNone, {37, 61, 50, 14}},
                                      {IDCANCEL, K::PushButton, "Cancle", StyleNone, {100, 61, 50, 14}},
                                      {IDC_OKCANCLE_MESSAGE, K::StaticText, "Static", StyleCentered, {6, 13, 164, 43}},
                                  }};
    return t;
}

// The single edit starts empty and is 127 wide from x 35. It ends at 162, which is also where
// Cancel ends (112 + 50).
const DialogTemplate& changeNameTemplate() {
    static const DialogTemplate t{
        IDD_CHANGE_NAME,
        "Change Name",
        193,
        108,
        kDialogFont,
        kDialogFontSize,
        {
            {IDC_CHANGE_NAME_EDIT, K::Edit, "", StyleBorder | StyleCentered | StyleAutoHScroll, {35, 25, 127, 20}},
            {IDOK, K::DefPushButton, "OK", StyleNone, {41, 66, 50, 14}},
            {IDCANCEL, K::PushButton, "Cancle", StyleNone, {112, 65, 50, 14}},
        }};
    return t;
}

}  // namespace kweave::res
