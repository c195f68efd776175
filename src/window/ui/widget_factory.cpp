/*
 * Keeps one process-wide map from control kind to widget factory. Registering an empty function
 * erases the kind, and looking up a kind with no entry returns an empty function.
 */
#include "widget_factory.h"

#include <map>
#include <utility>

namespace kweave::ui {
namespace {

std::map<res::ControlKind, WidgetFactory>& factories() {
    static std::map<res::ControlKind, WidgetFactory> registry;
    return registry;
}

}  // namespace

void setWidgetFactory(res::ControlKind kind, WidgetFactory factory) {
    if (factory) factories()[kind] = std::move(factory);
    else factories().erase(kind);
}

WidgetFactory widgetFactory(res::ControlKind kind) {
    const auto it = factories().find(kind);
    return it == factories().end() ? WidgetFactory{} : it->second;
}

}  // namespace kweave::ui
