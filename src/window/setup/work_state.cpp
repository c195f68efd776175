#include "work_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_builder.h"
#include "ipv4_field.h"

namespace kweave::setup {

namespace {

// The controls an operator can act on: direct children of the page that take
// input (labels and group boxes only show).
QList<QWidget*> inputControls(QWidget& page) {
    QList<QWidget*> controls;
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QLineEdit*>(child) || qobject_cast<ui::Ipv4Field*>(child))
            controls << child;
    }
    return controls;
}

}  // namespace

void disarmEnter(QWidget& page) {
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void parkFocus(QWidget& harbour, const QList<QWidget*>& goingDisabled) {
    QWidget* focused = harbour.window()->focusWidget();
    for (QWidget* widget : goingDisabled) {
        if (focused && (focused == widget || widget->isAncestorOf(focused))) {
            harbour.setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

namespace {

// The parts of a control that take the focus, in their own order: the
// control itself, or for a composite one (an address field's four octets)
// its focusable children.
QList<QWidget*> focusParts(QWidget& control) {
    if (control.focusPolicy() != Qt::NoFocus) return {&control};
    QList<QWidget*> parts;
    for (QWidget* child : control.findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus) parts.append(child);
    }
    return parts;
}

}  // namespace

void setReadingOrder(QWidget& page, const QList<int>& controlIds) {
    QWidget* previous = nullptr;
    for (int id : controlIds) {
        QWidget* control = ui::control<QWidget>(&page, id);
        if (!control) continue;
        // A composite control is chained through its parts: Qt skips a
        // widget that takes no focus itself, which would send its parts to
        // the end of the chain.
        for (QWidget* part : focusParts(*control)) {
            if (previous) QWidget::setTabOrder(previous, part);
            previous = part;
        }
    }
}

WorkState::WorkState(QWidget& page, QWidget& harbour, const res::DlgRect& line)
    : page_(page), harbour_(harbour), line_(new QLabel(&page)) {
    line_->setObjectName(QLatin1String(kWorkLineName));
    line_->setTextFormat(Qt::PlainText);
    line_->setGeometry(ui::mapDialogRect(ui::dialogUnits(page.font()), line));
}

void WorkState::begin(const QString& text) {
    line_->setText(text);
    if (active_) return;
    active_ = true;
    const QList<QWidget*> controls = inputControls(page_);
    saved_.clear();
    for (QWidget* control : controls) saved_.append({control, control->isEnabled()});
    // The harbour is disabled last: by then no control is left that Qt
    // could hand the focus to.
    QList<QWidget*> others = controls;
    others.removeAll(&harbour_);
    parkFocus(harbour_, others);
    for (QWidget* control : others) control->setEnabled(false);
    harbour_.setEnabled(false);
}

void WorkState::end(const QString& text) {
    line_->setText(text);
    if (!active_) return;
    active_ = false;
    for (const auto& [control, enabled] : saved_) {
        if (control) control->setEnabled(enabled);
    }
    saved_.clear();
    QWidget* focused = page_.focusWidget();
    if (!focused || !focused->isEnabled()) harbour_.setFocus(Qt::OtherFocusReason);
}

void WorkState::setLine(const QString& text) { line_->setText(text); }

}  // namespace kweave::setup
