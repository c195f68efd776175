// Lets the owner of a control kind supply its widget class. The builder asks
// the factory registered for a kind before it falls back to its own widget:
// the application registers its hexadecimal edit for ControlKind::HexEdit
// (without a factory that kind is a plain QLineEdit). The builder sets the
// object name, geometry, text and length limit on whatever the factory
// returns, so a factory only constructs.
#pragma once

#include <QWidget>

#include <functional>

#include "dialog_template.h"

namespace kweave::ui {

using WidgetFactory = std::function<QWidget*(const res::ControlTemplate& control, QWidget* parent)>;

// Registers (or, with an empty function, removes) the factory of a kind.
// Call from the GUI thread before building dialogs.
void setWidgetFactory(res::ControlKind kind, WidgetFactory factory);

// The registered factory of a kind, or an empty function.
WidgetFactory widgetFactory(res::ControlKind kind);

}  // namespace kweave::ui
