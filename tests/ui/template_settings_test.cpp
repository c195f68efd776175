// The setup pages show device settings in controls their templates name. A
// control that cannot hold its setting, or a setting the page shows but
// never reads or never sends, is a page that silently loses a value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_template.h"
#include "resource_ids.h"
#include "settings_table.h"

namespace {

namespace core = kweave::core;
namespace res = kweave::res;
using res::ControlKind;

bool holds(std::span<const core::SettingId> ids, core::SettingId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One reply can carry two settings: a page reads a setting when it reads any
// setting with the same getter.
bool pageReads(core::Family family, core::SettingId id) {
    const core::SettingGetter get = core::setting(id).ops(family).get;
    const auto reads = core::pageReadOrder(family);
    return get && std::any_of(reads.begin(), reads.end(),
                              [&](core::SettingId read) { return core::setting(read).ops(family).get == get; });
}

// The kinds of control that can hold a value of the setting, and how many
// entries a list must have for it.
bool canHold(const core::Setting& setting, bool writable, const res::ControlTemplate& c) {
    using core::ValueType;
    switch (setting.type) {
        case ValueType::IpConfig: return c.kind == ControlKind::IpAddress;
        case ValueType::Mac: return c.kind == ControlKind::HexEdit && c.maxLength == 12;
        case ValueType::Address: return c.kind == ControlKind::StaticText;
        case ValueType::Text: return c.kind == (writable ? ControlKind::Edit : ControlKind::StaticText);
        case ValueType::Choice: {
            const size_t entries = setting.pageOrder.empty() ? setting.words.size() : setting.pageOrder.size();
            return (c.kind == ControlKind::CheckBox && entries == 2) ||
                   (c.kind == ControlKind::DropDownList && c.choices.size() == entries);
        }
        case ValueType::Number:
            if (!setting.allowed.empty())
                return c.kind == ControlKind::DropDownList && c.choices.size() == setting.allowed.size();
            return c.kind == ControlKind::Edit && (c.style & res::StyleDigitsOnly) &&
                   c.maxLength >= static_cast<int>(std::to_string(setting.max).size());
    }
    return false;
}

TEST(DialogSettings, EachShownSettingIsReadHeldByFittingControlsAndSentWhenEditable) {
    const struct {
        int dialogId;
        core::Family family;
    } pages[] = {{res::IDD_TX_SETUP, core::Family::Tx}, {res::IDD_RX_SETUP, core::Family::Rx}};
    for (const auto& page : pages) {
        const res::DialogTemplate& dialog = *res::findDialogTemplate(page.dialogId);
        ASSERT_FALSE(dialog.settings.empty());
        for (const res::SettingControl& shown : dialog.settings) {
            const core::Setting& setting = core::setting(shown.id);
            SCOPED_TRACE(std::string(dialog.caption) + ": " + std::string(setting.name));
            EXPECT_TRUE(pageReads(page.family, shown.id)) << "shown but never read";
            const size_t used = setting.type == core::ValueType::IpConfig ? 3 : 1;
            for (size_t i = 0; i < shown.controls.size(); ++i) {
                if (i >= used) {
                    EXPECT_EQ(shown.controls[i], 0);
                    continue;
                }
                const res::ControlTemplate* c = res::findControl(dialog, shown.controls[i]);
                ASSERT_NE(c, nullptr) << "control " << shown.controls[i] << " is not in the template";
                const bool editable = c->kind != ControlKind::StaticText;
                EXPECT_TRUE(canHold(setting, setting.ops(page.family).set != nullptr, *c))
                    << "control " << c->id << " cannot hold the setting";
                if (editable) {
                    EXPECT_TRUE(holds(core::pageSendOrder(page.family), shown.id)) << "editable but never sent";
                    EXPECT_EQ(std::count(dialog.tabOrder.begin(), dialog.tabOrder.end(), c->id), 1)
                        << "control " << c->id << " out of the keyboard order";
                }
            }
        }
    }
}

TEST(DialogSettings, OnlyTheSetupPagesShowSettings) {
    for (const res::DialogTemplate* dialog : res::allDialogTemplates()) {
        if (dialog->id != res::IDD_TX_SETUP && dialog->id != res::IDD_RX_SETUP) {
            EXPECT_TRUE(dialog->settings.empty()) << dialog->caption;
        }
    }
}

}  // namespace
