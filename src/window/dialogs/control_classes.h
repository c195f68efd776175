// Makes the dialog builder use this program's own widget classes where the
// templates ask for them (the hexadecimal edit). Done once at start-up,
// before any dialog is built.
#pragma once

namespace kweave::dialogs {

void registerControlClasses();

}  // namespace kweave::dialogs
