/*
 * Gives a widget its own font enlarged to kMessageFontPixels pixels and leaves a copy of that font
 * in the caller's variable.
 */
#include "message_font.h"

#include <QWidget>

namespace kweave::dialogs {

void applyMessageFont(QWidget& target, QFont& font) {
    font = target.font();
    font.setPixelSize(kMessageFontPixels);
    target.setFont(font);
    target.update();
}

}  // namespace kweave::dialogs
