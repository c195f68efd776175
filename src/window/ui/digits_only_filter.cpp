#include "digits_only_filter.h"

#include <QKeyEvent>

namespace kweave::ui {

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Shortcuts (copy, paste, select all) carry a modifier and are not typing.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!shortcut && !text.isEmpty() && text.at(0).isPrint()) {
            for (QChar c : text)
                if (c < u'0' || c > u'9') return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kweave::ui
