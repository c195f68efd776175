// Pictures of dialogs for screenshots and visual checks.
#pragma once

#include <QImage>
#include <QWidget>

namespace kweave::ui {

// Renders the widget and its children as they would appear on screen,
// without needing a display.
QImage grabDialog(QWidget& widget);

}  // namespace kweave::ui
