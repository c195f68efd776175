// Where the dialogs were laid out here (the setup pages, Setup Ip and the
// upgrade dialogs), every control sits inside the dialog and inside the
// group box it belongs to, and no two controls cover each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_template.h"

namespace {

namespace res = kweave::res;
using res::ControlKind;
using res::ControlTemplate;
using res::DialogTemplate;
using res::DlgRect;

// A drop-down list's rectangle includes its opened list; on the dialog it
// only takes the height of its selection field.
DlgRect visibleRect(const ControlTemplate& c) {
    DlgRect r = c.rect;
    // Only drop-down lists are clipped, and only when taller than 12; every other kind keeps its
    // full rectangle.
    if (c.kind == ControlKind::DropDownList && r.height > 12) r.height = 12;
    return r;
}

// Edges may touch, so a control flush with the frame's edge still counts as inside.
bool inside(const DlgRect& inner, const DlgRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap; for example a
// at x 0 with width 10 and b at x 10 fail on 10 < 10.
bool overlap(const DlgRect& a, const DlgRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A missing template records a failure and returns a static empty one, so loops over its controls
// simply run zero times.
const DialogTemplate& dialog(int id) {
    const DialogTemplate* d = res::findDialogTemplate(id);
    EXPECT_NE(d, nullptr) << id;
    static const DialogTemplate empty{};
    return d ? *d : empty;
}

const ControlTemplate* byId(const DialogTemplate& d, int id) { return res::findControl(d, id); }

// Returns the first group box whose caption matches exactly, or nullptr when there is none.
const ControlTemplate* groupNamed(const DialogTemplate& d, const std::string& caption) {
    for (const ControlTemplate& c : d.controls)
        if (c.kind == ControlKind::GroupBox && c.text == caption) return &c;
    return nullptr;
}

// Only these dialog ids are checked for overlapping controls; every template is checked for
// controls lying inside its dialog.
const std::vector<int> kLaidOut{129, 130, 131, 134, 162};

TEST(TemplateLayout, EveryControlLiesInsideItsDialog) {
    for (const DialogTemplate* d : res::allDialogTemplates()) {
        for (const ControlTemplate& c : d->controls) {
            // The dialog rectangle starts at 0,0 because control positions are measured from the
            // dialog's own origin.
            EXPECT_TRUE(inside(visibleRect(c), DlgRect{0, 0, d->width, d->height}))
                << "dialog " << d->id << " control " << c.id << " \"" << c.text << "\"";
        }
    }
}

TEST(TemplateLayout, ControlsOfLaidOutDialogsDoNotOverlap) {
    for (int id : kLaidOut) {
        const DialogTemplate& d = dialog(id);
        // Each unordered pair of controls is tested once, with j always after i.
        for (size_t i = 0; i < d.controls.size(); ++i) {
            for (size_t j = i + 1; j < d.controls.size(); ++j) {
                const ControlTemplate& a = d.controls[i];
                const ControlTemplate& b = d.controls[j];
                // Group boxes are skipped because they frame other controls.
                if (a.kind == ControlKind::GroupBox || b.kind == ControlKind::GroupBox) continue;
                EXPECT_FALSE(overlap(visibleRect(a), visibleRect(b)))
                    << "dialog " << id << ": \"" << a.text << "\" (" << a.id << ") and \"" << b.text << "\" (" << b.id
                    << ")";
            }
        }
    }
}

// One row per group: every listed control of the dialog must lie within the group box that has
// this caption.
struct Membership {
    int dialogId;
    std::vector<int> controls;
    std::string group;
};

TEST(TemplateLayout, ControlsSitInTheirGroupBoxes) {
    // A control may appear in more than one row; 1085 and 1094 in dialog 130 must lie within their
    // own group and within Display Setup.
    const std::vector<Membership> table{
        {129, {1034}, "Tx Device Selection"},
        {129, {1010, 1067, 1011, 1057, 1095, 1096, 1064, 1065, 1016, 1061, 1017, 1063}, "Tx Device Info"},
        {129, {1037, 1038, 1039, 1042}, "IP Setup"},
        {129, {1043, 1044, 1045, 1049}, "Video Bitrate"},
        {129, {1046, 1047}, "Downscale Setup"},
        {129, {1068}, "Group ID"},
        {129, {1050}, "Stream Output Path"},
        {129, {1089}, "Device Name"},
        {129, {1054}, "Uart Baudrate"},
        {129, {1066}, "Mac Address"},
        {129, {1094}, "Streaming Mode"},
        {130, {1035}, "Rx Device Selection"},
        {130, {1027, 1069, 1028, 1070, 1097, 1093, 1071, 1072, 1073, 1074, 1075, 1076}, "Rx Device Info"},
        {130, {1078, 1079, 1080, 1081}, "IP Setup"},
        {130, {1085}, "Screen Mode"},
        {130, {1094}, "OSD Information"},
        {130, {1085, 1094}, "Display Setup"},
        {130, {1087}, "Uart Baudrate"},
        {130, {1086}, "Mac Address"},
        {130, {1082}, "Group ID"},
        {130, {1091}, "Device Name"},
        {130, {1126}, "Streaming Mode"},
        {162, {1094}, "Device Selection"},
        {162, {1146, 1147, 1148, 1152}, "IP Setup"},
    };
    for (const Membership& m : table) {
        const DialogTemplate& d = dialog(m.dialogId);
        const ControlTemplate* group = groupNamed(d, m.group);
        // ASSERT ends the test at the first missing group, since its rectangle is needed below.
        ASSERT_NE(group, nullptr) << m.dialogId << " " << m.group;
        for (int id : m.controls) {
            const ControlTemplate* c = byId(d, id);
            ASSERT_NE(c, nullptr) << m.dialogId << " " << id;
            EXPECT_TRUE(inside(visibleRect(*c), group->rect)) << m.dialogId << ": " << id << " outside " << m.group;
        }
    }
}

// Each setting group must lie inside Parameter Setup or Misc Setup, and each listed button's full
// rectangle must stay clear of every group box.
TEST(TemplateLayout, EditableSettingsAreFramedAndButtonsStandAlone) {
    struct Case {
        int dialogId;
        std::vector<std::string> settingGroups;
        std::vector<int> buttons;
    };
    const std::vector<Case> cases{
        {129,
         {"IP Setup", "Video Bitrate", "Downscale Setup", "Group ID", "Stream Output Path", "Device Name",
          "Uart Baudrate", "Mac Address", "Streaming Mode"},
         {1055, 1088, 1102, 1124}},
        {130,
         {"IP Setup", "Display Setup", "Uart Baudrate", "Mac Address", "Group ID", "Device Name", "Streaming Mode"},
         {1077, 1092, 1111, 1123}},
    };
    for (const Case& c : cases) {
        const DialogTemplate& d = dialog(c.dialogId);
        const ControlTemplate* parameter = groupNamed(d, "Parameter Setup");
        const ControlTemplate* misc = groupNamed(d, "Misc Setup");
        ASSERT_TRUE(parameter && misc) << c.dialogId;
        for (const std::string& caption : c.settingGroups) {
            const ControlTemplate* g = groupNamed(d, caption);
            ASSERT_NE(g, nullptr) << caption;
            EXPECT_TRUE(inside(g->rect, parameter->rect) || inside(g->rect, misc->rect))
                << c.dialogId << ": " << caption << " is in neither setup frame";
        }
        for (int id : c.buttons) {
            const ControlTemplate* button = byId(d, id);
            ASSERT_NE(button, nullptr) << id;
            for (const ControlTemplate& g : d.controls) {
                if (g.kind == ControlKind::GroupBox) {
                    EXPECT_FALSE(overlap(button->rect, g.rect)) << id << " on group " << g.text;
                }
            }
        }
    }
}

// Dividing by 2.0 keeps the half unit of an odd height; for example y 10 with height 13 gives
// 16.5, so equal centres are compared exactly.
double centreY(const DlgRect& r) { return r.y + r.height / 2.0; }

// Path, browse and upgrade must run left to right, each ending at or before the next one's x (the
// +1 lets edges touch), and share one vertical centre.
TEST(TemplateLayout, UpgradeRowsRunPathBrowseUpgradeWithProgressBelow) {
    struct Row {
        int dialogId;
        int path, browse, upgrade;
    };
    const std::vector<Row> rows{{131, 1098, 1101, 1103}, {131, 1099, 1100, 1104}, {134, 1117, 1118, 1119}};
    for (const Row& r : rows) {
        const DialogTemplate& d = dialog(r.dialogId);
        const DlgRect path = byId(d, r.path)->rect;
        const DlgRect browse = byId(d, r.browse)->rect;
        const DlgRect upgrade = byId(d, r.upgrade)->rect;
        EXPECT_LT(path.x + path.width, browse.x + 1) << r.path;
        EXPECT_LT(browse.x + browse.width, upgrade.x + 1) << r.browse;
        EXPECT_EQ(centreY(path), centreY(browse));
        EXPECT_EQ(centreY(path), centreY(upgrade));
    }
    struct Bar {
        int dialogId;
        int lowestRowControl, bar, label;
    };
    const std::vector<Bar> bars{{131, 1099, 1110, 1122}, {134, 1117, 1120, 1121}};
    for (const Bar& b : bars) {
        const DialogTemplate& d = dialog(b.dialogId);
        const DlgRect row = byId(d, b.lowestRowControl)->rect;
        const DlgRect bar = byId(d, b.bar)->rect;
        const DlgRect label = byId(d, b.label)->rect;
        // The bar starts at or below the bottom of the lowest row, and the label starts at or to
        // the right of the bar's end.
        EXPECT_GE(bar.y, row.y + row.height);
        EXPECT_GE(label.x, bar.x + bar.width);
        // A band as wide as the dialog at the bar's height must meet the label, so the label sits
        // on the same line as the bar.
        EXPECT_TRUE(overlap(DlgRect{0, bar.y, d.width, bar.height}, label)) << "label beside the bar";
    }
    EXPECT_LT(byId(dialog(131), 1098)->rect.y, byId(dialog(131), 1099)->rect.y) << "Tx row above encoder row";
}

}  // namespace
