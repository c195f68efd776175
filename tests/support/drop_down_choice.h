// Choosing an entry of a drop-down list the way an operator does: open
// list, entry highlighted, Return.
#pragma once

#include <QString>

#include "drop_down_combo.h"

namespace kweave::test {

void chooseInDropDown(ui::DropDownCombo& combo, const QString& text);

}  // namespace kweave::test
