// The per-file template tables that dialog_templates.cpp collects.
#pragma once

#include "dialog_template.h"

namespace kweave::res {

// Each of these returns a function-local static that is built on the first call, so the reference
// stays valid for the whole program.
const DialogTemplate& okTemplate();
const DialogTemplate& okCancelTemplate();
const DialogTemplate& changeNameTemplate();
const DialogTemplate& scanPageTemplate();
const DialogTemplate& modePageTemplate();
const DialogTemplate& saveModeTemplate();
const DialogTemplate& txSetupTemplate();
const DialogTemplate& rxSetupTemplate();
const DialogTemplate& setupIpTemplate();
const DialogTemplate& txUpgradeTemplate();
const DialogTemplate& rxUpgradeTemplate();

// All eleven templates pass this font and size, so a change here restyles every dialog at once.
inline constexpr std::string_view kDialogFont = "MS Shell Dlg";
inline constexpr int kDialogFontSize = 8;

}  // namespace kweave::res
