#include "main_sheet.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "resource_ids.h"

namespace kweave::app {

MainSheet::MainSheet(const QString& caption, QWidget* parent) : QDialog(parent), m_tabs(new QTabWidget(this)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    // The sheet is exactly as large as its largest page: no empty strip.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_tabs);
}

MainSheet::~MainSheet() {
    // Hidden first: removing the current tab of a visible sheet would show
    // and so activate the next page while the program is shutting down.
    hide();
    // Hand the pages back to their owner instead of deleting them with us.
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        page->hide();
        page->setParent(nullptr);
    }
}

void MainSheet::addPage(ui::PropertyPage& page) { ui::addPage(*m_tabs, page); }

void MainSheet::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel) && m_mayEscape && !m_mayEscape()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainSheet::reject() {
    if (m_mayClose && !m_mayClose()) return;
    closeNow();
}

void MainSheet::closeNow() { done(res::IDCANCEL); }

}  // namespace kweave::app
