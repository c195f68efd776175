// Every dialog of the program as data: caption, size and font, and each
// control with its ID, kind, text, style and rectangle in dialog units. The
// user-interface layer builds real widgets from these tables, so a dialog's
// look lives here and its behaviour in its class.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings_table.h"

namespace kweave::res {

enum class ControlKind {
    PushButton,
    DefPushButton,  // the button Enter presses
    StaticText,
    Edit,
    HexEdit,  // an edit that takes hexadecimal digits only
    CheckBox,
    GroupBox,
    DropDownList,  // a combo box without typing
    ReportList,    // a list of rows and columns
    IpAddress,     // four octet fields
    ProgressBar,
};

// Style flags; several combine.
enum ControlStyle : uint32_t {
    StyleNone = 0,
    StyleCentered = 1u << 0,     // text centred horizontally
    StyleBorder = 1u << 1,       // sunken frame
    StyleAutoHScroll = 1u << 2,  // an edit scrolls instead of stopping at its right edge
    StyleDigitsOnly = 1u << 3,   // typed characters other than 0-9 are dropped (paste is not filtered)
    StyleSorted = 1u << 4,       // a combo keeps its entries in alphabetical order
    StyleVScroll = 1u << 5,      // a vertical scroll bar where the list needs one
    StyleSingleLine = 1u << 6,
    StyleDisabled = 1u << 7,  // created disabled
};

// A rectangle in dialog units: position of the top left corner and size.
struct DlgRect {
    int x;
    int y;
    int width;
    int height;
};

struct ControlTemplate {
    int id;  // IDC_STATIC (-1) for texts nothing refers to
    ControlKind kind;
    std::string_view text;                       // UTF-8; caption, label or initial content
    uint32_t style;                              // ControlStyle flags
    DlgRect rect;                                // for drop-down lists the height includes the opened list
    int maxLength = 0;                           // edits: characters accepted, 0 = no limit
    std::vector<std::string_view> choices = {};  // drop-down lists: fixed entries, in this order
};

// A device setting a dialog shows and the controls that hold it: one, or for
// the IP configuration the address, netmask and gateway fields.
struct SettingControl {
    core::SettingId id;
    std::array<int, 3> controls;
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int width;  // client size in dialog units
    int height;
    std::string_view fontFace;
    int fontPointSize;
    std::vector<ControlTemplate> controls;      // creation order; also the keyboard order unless tabOrder is set
    std::vector<int> tabOrder = {};             // control IDs in keyboard order when it differs from creation order
    std::vector<SettingControl> settings = {};  // the device settings the controls show
};

// The template of a dialog, or nullptr for an unknown ID.
const DialogTemplate* findDialogTemplate(int dialogId);

// Every dialog template, in ascending dialog ID.
const std::vector<const DialogTemplate*>& allDialogTemplates();

// The control of a template with the given ID, or nullptr.
const ControlTemplate* findControl(const DialogTemplate& dialog, int controlId);

}  // namespace kweave::res
