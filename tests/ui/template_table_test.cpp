// Every dialog template against a hand-written table of its controls. The
// expected values are written out here independently of the template data,
// so a typo on either side shows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dialog_template.h"

namespace {

using kweave::res::ControlKind;
using kweave::res::ControlTemplate;
using kweave::res::DialogTemplate;
using kweave::res::DlgRect;
namespace res = kweave::res;

// Short aliases so each row of the tables below fits on one line. Each alias names exactly one
// ControlKind, so a row's kind is compared with the template's kind directly.
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind DefButton = ControlKind::DefPushButton;
constexpr ControlKind Text = ControlKind::StaticText;
constexpr ControlKind Edit = ControlKind::Edit;
constexpr ControlKind Hex = ControlKind::HexEdit;
constexpr ControlKind Check = ControlKind::CheckBox;
constexpr ControlKind Group = ControlKind::GroupBox;
constexpr ControlKind Combo = ControlKind::DropDownList;
constexpr ControlKind List = ControlKind::ReportList;
constexpr ControlKind Ip = ControlKind::IpAddress;
constexpr ControlKind Progress = ControlKind::ProgressBar;

// One expected control. The rect is compared only when it is given, and style only for the flags
// it lists. maxLength and choices are always compared, so a row that leaves them out demands a
// length of 0 and an empty list.
struct Expected {
    int id;  // -1: a text nothing refers to, matched by kind and text
    ControlKind kind;
    std::string text;
    // When absent, position and size go unchecked. The setup and upgrade pages give no rects, so
    // for them only kind, text, flags, length and choices are pinned.
    std::optional<DlgRect> rect = std::nullopt;
    uint32_t style = 0;  // flags that must be set
    // Compared exactly. An edit row that omits it, such as 1098 on the Tx Upgrade page, therefore
    // requires the template to carry 0, while 1043 to 1045 require 5.
    int maxLength = 0;
    // Compared entry by entry in order. A combo row without choices, such as 1034, requires the
    // template to hold none.
    std::vector<std::string> choices = {};
};

// One dialog: the ID used for the lookup, the caption and size compared exactly, and the controls
// the template must contain.
struct ExpectedDialog {
    int id;
    std::string caption;
    int width;
    int height;
    std::vector<Expected> controls;
};

// Eight baud rates, highest first, in the order both setup pages must list them. Sharing the
// vector makes the Tx row 1054 and the Rx row 1087 expect the same list.
const std::vector<std::string> kBaud{"115200", "57600", "38400", "28800", "19200", "9600", "4800", "2400"};
// Both streaming-mode combos, 1094 on the Tx page and 1126 on the Rx page, expect these two
// entries in this order.
const std::vector<std::string> kStreaming{"Unicast", "Multicast"};

// clang-format off
std::vector<ExpectedDialog> expectedDialogs() {
    // Eleven dialogs, a count the lookup test relies on. IDs 1 and 2 recur across dialogs, and
    // 1094 is a combo on five pages with different choices. That is harmless because each table is
    // checked only against its own dialog.
    return {
        {156, "Dialog", 177, 87,
         {{1, DefButton, "OK", DlgRect{60, 61, 50, 14}},
          {1142, Text, "Static", DlgRect{6, 17, 164, 34}, res::StyleCentered}}},
        {155, "Dialog", 177, 87,
         {{1, DefButton, "OK", DlgRect{37, 61, 50, 14}},
          {2, Button, "Cancle", DlgRect{100, 61, 50, 14}},
          {1141, Text, "Static", DlgRect{6, 13, 164, 43}, res::StyleCentered}}},
        {152, "Change Name", 193, 108,
         {{1, DefButton, "OK", DlgRect{41, 66, 50, 14}},
          {2, Button, "Cancle", DlgRect{112, 65, 50, 14}},
          {1131, Edit, "", DlgRect{35, 25, 127, 20}, res::StyleBorder | res::StyleCentered | res::StyleAutoHScroll}}},
        {102, "Device Scan Page", 487, 292,
         {{-1, Group, "Scan Setup", DlgRect{7, 4, 473, 52}},
          {-1, Text, "Device Scan Time:", DlgRect{15, 21, 75, 12}},
          {1001, Edit, "", DlgRect{101, 19, 49, 13}, res::StyleDigitsOnly | res::StyleBorder | res::StyleAutoHScroll},
          {-1, Text, "Seconds", DlgRect{155, 21, 29, 13}, res::StyleCentered},
          {1002, Button, "Start Scan", DlgRect{358, 21, 77, 13}},
          {1000, Progress, "", DlgRect{15, 44, 456, 9}},
          {1005, Group, "Tx Device: 0", DlgRect{7, 66, 229, 194}},
          {1129, List, "", DlgRect{15, 77, 214, 179}},
          {1006, Group, "Rx Device: 0", DlgRect{252, 66, 228, 193}},
          {1130, List, "", DlgRect{258, 77, 214, 178}},
          {1127, Button, "tx_setup", DlgRect{19, 265, 50, 14}},
          {1128, Button, "rx_setup", DlgRect{73, 265, 50, 14}},
          {1143, Button, "Update", DlgRect{213, 265, 50, 14}},
          {-1, Text, "Select Mode:", DlgRect{310, 268, 56, 8}},
          {1094, Combo, "", DlgRect{373, 266, 72, 30}, res::StyleSorted | res::StyleVScroll}}},
        {153, "Pre edit mode", 487, 280,
         {{1137, Group, "Tx Device", DlgRect{19, 17, 221, 216}},
          {1136, Group, "Rx Device", DlgRect{251, 19, 221, 214}},
          {1133, List, "", DlgRect{25, 32, 208, 195}, res::StyleBorder},
          {1132, List, "", DlgRect{258, 33, 208, 196}, res::StyleBorder},
          {1134, Button, "SAVE MODE", DlgRect{181, 244, 50, 14}},
          {1135, Button, "DEL MODE", DlgRect{252, 244, 50, 14}},
          {-1, Text, "Current Mode Name:", DlgRect{15, 247, 85, 15}},
          {1139, Text, "Static", DlgRect{96, 246, 77, 14}},
          {-1, Text, "Select Mode:", DlgRect{324, 248, 51, 8}},
          {1094, Combo, "", DlgRect{387, 243, 72, 30}, res::StyleVScroll}}},
        {154, "Save Mode", 209, 116,
         {{1140, Edit, "", DlgRect{54, 31, 96, 20},
           res::StyleSingleLine | res::StyleCentered | res::StyleAutoHScroll | res::StyleBorder},
          {1, DefButton, "OK", DlgRect{47, 79, 50, 14}},
          {2, Button, "Cancle", DlgRect{113, 78, 50, 14}}}},
        {129, "Tx Setup Page", 477, 322,
         {{1034, Combo, ""},
          {1010, Text, "Device Name:"}, {1067, Text, "-----"},
          {1011, Text, "Device IP:"}, {1057, Text, "-----"},
          {-1, Text, "Tx Version:"}, {1095, Text, "-----"},
          {-1, Text, "Encoder Version:"}, {1096, Text, "-----"},
          {1064, Text, "Lan Status:"}, {1065, Text, "-----"},
          {1016, Text, "Video Lock:"}, {1061, Text, "-----"},
          {1017, Text, "HDCP:"}, {1063, Text, "-----"},
          {1037, Ip, ""}, {1038, Ip, ""}, {1039, Ip, ""},
          {-1, Text, "IP:"}, {-1, Text, "Netmask:"}, {-1, Text, "Gateway:"}, {-1, Text, "DHCP:"},
          {1042, Check, "On"},
          {1043, Edit, "", std::nullopt, res::StyleDigitsOnly, 5},
          {1044, Edit, "", std::nullopt, res::StyleDigitsOnly, 5},
          {1045, Edit, "", std::nullopt, res::StyleDigitsOnly, 5},
          {1049, Text, "FHD:"}, {-1, Text, "HD:"}, {-1, Text, "SD:"}, {-1, Text, "Kbps"},
          {1046, Combo, "", std::nullopt, 0, 0, {"Full HD", "Full HD -> HD", "Full HD -> SD"}},
          {1047, Combo, "", std::nullopt, 0, 0, {"HD", "HD -> SD"}},
          {-1, Text, "Full HD:"},
          // Room for every group ID up to 65535.
          {1068, Edit, "", std::nullopt, res::StyleDigitsOnly, 5},
          {1050, Combo, "", std::nullopt, 0, 0,
           {"Loopthrough and Network Output", "Disable Network Output", "Disable Loopthrough Output",
            "Disable All Video Output"}},
          {1089, Edit, "", std::nullopt, 0, 32},
          {1090, Group, "Device Name"},
          {1054, Combo, "", std::nullopt, 0, 0, kBaud},
          {1066, Hex, "", std::nullopt, 0, 12},
          {1094, Combo, "", std::nullopt, 0, 0, kStreaming},
          {1055, Button, "Update"}, {1088, Button, "Reboot"},
          {1102, Button, "Firmware Upgrade"}, {1124, Button, "Factory Reset"},
          {-1, Group, "Tx Device Selection"}, {-1, Group, "Tx Device Info"}, {-1, Group, "IP Setup"},
          {-1, Group, "Video Bitrate"}, {-1, Group, "Downscale Setup"}, {-1, Group, "Group ID"},
          {-1, Group, "Stream Output Path"}, {-1, Group, "Uart Baudrate"}, {-1, Group, "Mac Address"},
          {-1, Group, "Streaming Mode"}, {-1, Group, "Parameter Setup"}, {-1, Group, "Misc Setup"}}},
        {130, "Rx Setup Page", 477, 318,
         {{1035, Combo, ""}, {1024, Group, "Rx Device Selection"},
          {1027, Text, "Device Name:"}, {1069, Text, "-----"}, {1026, Group, "Rx Device Info"},
          {1028, Text, "Device IP:"}, {1070, Text, "-----"},
          {-1, Text, "Rx Version:"}, {1097, Text, "-----"},
          {-1, Text, "Tx Device IP:"}, {1093, Text, "-----"},
          {1071, Text, "Lan Status:"}, {1072, Text, "-----"},
          {1073, Text, "Video Lock:"}, {1074, Text, "-----"},
          {1075, Text, "HDCP:"}, {1076, Text, "-----"},
          {1078, Ip, ""}, {1079, Ip, ""}, {1080, Ip, ""},
          {-1, Text, "IP:"}, {-1, Text, "Netmask:"}, {-1, Text, "Gateway:"}, {-1, Text, "DHCP:"},
          {1081, Check, "On"},
          {1085, Combo, "", std::nullopt, 0, 0, {"Screen On", "Screen Off"}},
          {1094, Combo, "", std::nullopt, 0, 0,
           {"Info Display Auto Mode", "Info Display On Mode", "Info Display Off Mode"}},
          {1087, Combo, "", std::nullopt, 0, 0, kBaud},
          {1086, Hex, "", std::nullopt, 0, 12},
          {1082, Edit, "", std::nullopt, res::StyleDigitsOnly, 5},
          {1091, Edit, "", std::nullopt, 0, 0},
          {1126, Combo, "", std::nullopt, 0, 0, kStreaming},
          {1077, Button, "Update"}, {1092, Button, "Reboot"},
          {1111, Button, "Firmware Upgrade"}, {1123, Button, "Factory Reset"},
          {-1, Group, "IP Setup"}, {-1, Group, "Screen Mode"}, {-1, Group, "OSD Information"},
          {-1, Group, "Display Setup"}, {-1, Group, "Uart Baudrate"}, {-1, Group, "Mac Address"},
          {-1, Group, "Group ID"}, {-1, Group, "Device Name"}, {-1, Group, "Streaming Mode"},
          {-1, Group, "Parameter Setup"}, {-1, Group, "Misc Setup"}}},
        {162, "Setup Ip", 247, 197,
         {{1094, Combo, ""}, {-1, Group, "Device Selection"},
          {1146, Ip, ""}, {1147, Ip, ""}, {1148, Ip, ""},
          {-1, Text, "IP:"}, {-1, Text, "Netmask:"}, {-1, Text, "Gateway:"}, {-1, Text, "DHCP:"},
          {1152, Check, "On"}, {-1, Group, "IP Setup"},
          {1151, Button, "Update"}}},
        {131, "Tx Upgrade", 363, 105,
         {{1098, Edit, ""}, {1101, Button, "..."}, {1103, Button, "Upgrade Tx FW", std::nullopt, res::StyleDisabled},
          {1099, Edit, ""}, {1100, Button, "..."},
          {1104, Button, "Upgrade Encoder FW", std::nullopt, res::StyleDisabled},
          {1110, Progress, ""}, {1122, Text, ""}}},
        {134, "Rx Upgrade", 360, 80,
         {{1117, Edit, ""}, {1118, Button, "..."}, {1119, Button, "Upgrade Rx FW", std::nullopt, res::StyleDisabled},
          {1120, Progress, ""}, {1121, Text, ""}}},
    };
}
// clang-format on

std::string describe(const Expected& e) { return "control " + std::to_string(e.id) + " \"" + e.text + "\""; }

// Finds the template control an expected row refers to: the first one whose ID and kind both equal
// the row's. For id -1 the text must also match, since many labels share that ID. For other IDs
// the text is compared afterwards, so a wrong text shows as a mismatch rather than as a missing
// control. Two -1 rows with the same kind and text would both land on the same control.
const ControlTemplate* match(const DialogTemplate& dialog, const Expected& e) {
    for (const ControlTemplate& c : dialog.controls) {
        if (c.id != e.id || c.kind != e.kind) continue;
        if (e.id == -1 && c.text != e.text) continue;
        return &c;
    }
    // Null when nothing fits, which the test reports as missing or of another kind.
    return nullptr;
}

// Parameterised over expectedDialogs(), giving one test instance per dialog.
class DialogTemplates : public testing::TestWithParam<ExpectedDialog> {};

// Checks the header fields, then every expected row, then looks for template controls the tables
// do not account for.
TEST_P(DialogTemplates, MatchTheControlTables) {
    const ExpectedDialog& expected = GetParam();
    const DialogTemplate* dialog = res::findDialogTemplate(expected.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id, expected.id);
    EXPECT_EQ(dialog->caption, expected.caption);
    EXPECT_EQ(dialog->width, expected.width);
    EXPECT_EQ(dialog->height, expected.height);
    // Every dialog, whatever its ID, must use this face and point size.
    EXPECT_EQ(dialog->fontFace, "MS Shell Dlg");
    EXPECT_EQ(dialog->fontPointSize, 8);

    // Every row must be found. SCOPED_TRACE tags each failure with the row's ID and text.
    for (const Expected& e : expected.controls) {
        SCOPED_TRACE(describe(e));
        const ControlTemplate* c = match(*dialog, e);
        // ASSERT ends this dialog's checks at the first missing control, because the comparisons
        // below dereference c.
        ASSERT_NE(c, nullptr) << "missing or of another kind";
        EXPECT_EQ(c->text, e.text);
        // Only the listed flags must be set, and extra flags pass. With style 0, as on most rows,
        // the check always holds. Row 1001 needs DigitsOnly, Border and AutoHScroll all present.
        EXPECT_EQ(c->style & e.style, e.style);
        EXPECT_EQ(c->maxLength, e.maxLength);
        // Rows without a rect skip all four coordinates. Rows with one must match exactly, e.g.
        // 1001 at 101,19 sized 49 by 13.
        if (e.rect) {
            EXPECT_EQ(c->rect.x, e.rect->x);
            EXPECT_EQ(c->rect.y, e.rect->y);
            EXPECT_EQ(c->rect.width, e.rect->width);
            EXPECT_EQ(c->rect.height, e.rect->height);
        }
        // Sizes are compared first so the loop below never indexes past the template's list.
        ASSERT_EQ(c->choices.size(), e.choices.size());
        for (size_t i = 0; i < e.choices.size(); ++i) EXPECT_EQ(c->choices[i], e.choices[i]);
    }

    // No control with an ID that the tables do not name, and no ID twice. A
    // control that shows a device setting is checked against the settings
    // table instead (template_settings_test.cpp).
    std::vector<int> seen;
    // Second pass, from the template side: every control with an ID must be named, and no ID may
    // occur twice.
    for (const ControlTemplate& c : dialog->controls) {
        // Unnamed labels share -1 and are exempt from both checks.
        if (c.id == -1) continue;
        // seen holds the IDs met so far in this dialog, so the count is 0 the first time an ID
        // appears and 1 on a repeat.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c.id), 0) << "ID " << c.id << " twice";
        seen.push_back(c.id);
        // A control is accounted for if any table row has its ID, or if any setting the dialog
        // shows lists it among its controls.
        const bool named = std::any_of(expected.controls.begin(), expected.controls.end(),
                                       [&](const Expected& e) { return e.id == c.id; }) ||
                           std::any_of(dialog->settings.begin(), dialog->settings.end(), [&](const auto& shown) {
                               return std::count(shown.controls.begin(), shown.controls.end(), c.id) > 0;
                           });
        EXPECT_TRUE(named) << "unexpected control " << c.id;
    }
}

// Runs MatchTheControlTables once for each entry of expectedDialogs().
INSTANTIATE_TEST_SUITE_P(Every, DialogTemplates, testing::ValuesIn(expectedDialogs()),
                         [](const testing::TestParamInfo<ExpectedDialog>& info) {
                             // Names each instance after its dialog ID, e.g. Dialog156, so a
                             // failure points straight at the dialog.
                             return "Dialog" + std::to_string(info.param.id);
                         });

// Checks the registry as a whole rather than any single template.
TEST(DialogTemplateLookup, ListsEveryDialogOnceAndRefusesUnknownIds) {
    const auto& all = res::allDialogTemplates();
    // The registry must hold exactly as many dialogs as the table, eleven.
    EXPECT_EQ(all.size(), expectedDialogs().size());
    for (const ExpectedDialog& e : expectedDialogs()) EXPECT_NE(res::findDialogTemplate(e.id), nullptr) << e.id;
    // Strictly rising IDs mean the list is sorted and no dialog appears twice.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]->id, all[i]->id);
    // Neither 0 nor 157 is an ID in the table, so lookup must answer null for both rather than
    // return some other dialog.
    EXPECT_EQ(res::findDialogTemplate(0), nullptr);
    EXPECT_EQ(res::findDialogTemplate(157), nullptr);
}

}  // namespace
