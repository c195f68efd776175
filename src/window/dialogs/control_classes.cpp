/*
 * Registers a factory, so hex-edit controls in dialog templates become HexEdit widgets owned by
 * their parent.
 */
#include "control_classes.h"

#include "hex_edit.h"
#include "widget_factory.h"

namespace kweave::dialogs {

void registerControlClasses() {
    ui::setWidgetFactory(res::ControlKind::HexEdit,
                         [](const res::ControlTemplate&, QWidget* parent) { return new HexEdit(parent); });
}

}  // namespace kweave::dialogs
