#include "property_page.h"

#include <QShowEvent>

#include "dialog_builder.h"

namespace kweave::ui {

PropertyPage::PropertyPage(int dialogId, QWidget* parent) : QWidget(parent), dialogId_(dialogId) {
    buildDialog(*this, dialogId);
}

void PropertyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The tab widget shows a page when it becomes current, and the sheet's
    // first show shows the current page; both are our own, non-spontaneous
    // show events. Restoring a minimised window sends spontaneous ones.
    if (event->spontaneous()) return;
    onSetActive();
    emit activated();
}

int addPage(QTabWidget& tabs, PropertyPage& page) { return tabs.addTab(&page, page.windowTitle()); }

}  // namespace kweave::ui
