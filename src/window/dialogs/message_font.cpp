#include "message_font.h"

#include <QWidget>

namespace kweave::app {

void applyMessageFont(QWidget& target, QFont& font) {
    font = target.font();
    font.setPixelSize(kMessageFontPixels);
    target.setFont(font);
    target.update();
}

}  // namespace kweave::app
