// Creates the Qt widget of one template control (without placing it).
#pragma once

#include <QWidget>

#include "dialog_template.h"

namespace kweave::ui {

QWidget* createControl(const res::ControlTemplate& control, QWidget* parent);

}  // namespace kweave::ui
