/*
 * Polishes the widget when needed, then renders it into an image.
 */
#include "grab.h"

namespace kweave::ui {

QImage grabDialog(QWidget& widget) {
    if (!widget.testAttribute(Qt::WA_WState_Polished)) widget.ensurePolished();
    return widget.grab().toImage();
}

}  // namespace kweave::ui
