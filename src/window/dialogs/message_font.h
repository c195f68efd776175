// The enlarged font the message dialogs show their text in: the control's
// own font with a 23-pixel character height.
#pragma once

#include <QFont>

class QWidget;

namespace kweave::dialogs {

constexpr int kMessageFontPixels = 23;

// Makes font from target's current font and applies it to target.
void applyMessageFont(QWidget& target, QFont& font);

}  // namespace kweave::dialogs
