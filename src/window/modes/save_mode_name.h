// The Save Mode dialog: the name dialog asking for the name a mode is saved
// under, at most 32 characters. A name already in the mode file is replaced
// only after the operator confirms, and then the old mode is removed here,
// so that the page's save that follows appends the new one in its place (at
// the end).
#pragma once

#include <string>

#include "name_dialog.h"

namespace kweave::modes {

extern const dialogs::NameForm kSaveModeNameForm;

// Makes dialog (of kSaveModeNameForm) check the name against the mode file
// at modeFilePath before it accepts it.
void checkAgainstModeFile(dialogs::NameDialog& dialog, std::string modeFilePath);

}  // namespace kweave::modes
