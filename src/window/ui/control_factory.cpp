/*
 * Turns one template control into a Qt widget chosen by its kind, leaving placement to the caller.
 * createControl first asks widgetFactory for a replacement widget and otherwise uses the built-in
 * makers below. Edit kinds go straight to makeEdit instead, which asks the same factory but then
 * applies the template's edit settings to whatever QLineEdit results. Template text is UTF-8, and
 * style bits pick frames, alignment, sorting and digit filtering.
 */
#include "control_factory.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "digits_only_filter.h"
#include "drop_down_combo.h"
#include "ipv4_field.h"
#include "report_list.h"
#include "widget_factory.h"

namespace kweave::ui {
namespace {

using res::ControlKind;

QString textOf(const res::ControlTemplate& control) {
    // The length is passed explicitly, so the text needs no terminator.
    return QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
}

// True when any bit of flag is set in the control's style.
bool has(const res::ControlTemplate& control, uint32_t flag) { return (control.style & flag) != 0; }

QWidget* makeButton(const res::ControlTemplate& control, QWidget* parent) {
    auto* button = new QPushButton(textOf(control), parent);
    button->setDefault(control.kind == ControlKind::DefPushButton);
    return button;
}

QWidget* makeLabel(const res::ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(textOf(control), parent);
    label->setTextFormat(Qt::PlainText);  // device names are never markup
    label->setWordWrap(true);
    label->setAlignment((has(control, res::StyleCentered) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
}

void setUpEdit(QLineEdit& edit, const res::ControlTemplate& control) {
    edit.setText(textOf(control));
    // A zero or negative maxLength leaves Qt's own limit in place.
    if (control.maxLength > 0) edit.setMaxLength(control.maxLength);
    edit.setFrame(has(control, res::StyleBorder));
    if (has(control, res::StyleCentered)) edit.setAlignment(Qt::AlignCenter);
    // The filter is parented to the edit, so it is deleted along with it.
    if (has(control, res::StyleDigitsOnly)) edit.installEventFilter(new DigitsOnlyFilter(&edit));
}

QWidget* makeEdit(const res::ControlTemplate& control, QWidget* parent) {
    QWidget* widget = nullptr;
    // A factory may supply a derived edit. When it returns nullptr, or there is no factory, a
    // plain QLineEdit is used. Only a QLineEdit gets the template settings.
    if (const WidgetFactory factory = widgetFactory(control.kind)) widget = factory(control, parent);
    if (!widget) widget = new QLineEdit(parent);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) setUpEdit(*edit, control);
    return widget;
}

QWidget* makeCombo(const res::ControlTemplate& control, QWidget* parent) {
    auto* combo = new DropDownCombo(parent);
    // Sorting is set before the choices go in, so each one lands at its sorted place.
    combo->setSorted(has(control, res::StyleSorted));
    for (std::string_view choice : control.choices)
        combo->addString(QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size())));
    // The combo starts with no choice selected, whatever was added.
    combo->setCurrentIndex(-1);
    return combo;
}

QWidget* makeList(const res::ControlTemplate& control, QWidget* parent) {
    auto* list = new QTableWidget(parent);
    list->setFrameShape(has(control, res::StyleBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
    setupReportList(*list, {});
    return list;
}

QWidget* makeProgress(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QWidget* makeBuiltIn(const res::ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: return makeButton(control, parent);
        case ControlKind::StaticText: return makeLabel(control, parent);
        case ControlKind::Edit:
        case ControlKind::HexEdit: return makeEdit(control, parent);
        case ControlKind::CheckBox: return new QCheckBox(textOf(control), parent);
        case ControlKind::GroupBox: return new QGroupBox(textOf(control), parent);
        case ControlKind::DropDownList: return makeCombo(control, parent);
        case ControlKind::ReportList: return makeList(control, parent);
        case ControlKind::IpAddress: return new Ipv4Field(parent);
        case ControlKind::ProgressBar: return makeProgress(parent);
    }
    // Reached for any kind the switch does not list; the caller then gets nullptr.
    return nullptr;
}

}  // namespace

QWidget* createControl(const res::ControlTemplate& control, QWidget* parent) {
    // Edit kinds skip the factory here because makeEdit asks it itself and still applies the edit
    // settings. Other kinds take the factory's widget whenever it returns one.
    const bool edit = control.kind == ControlKind::Edit || control.kind == ControlKind::HexEdit;
    if (!edit) {
        if (const WidgetFactory factory = widgetFactory(control.kind))
            if (QWidget* widget = factory(control, parent)) return widget;
    }
    return makeBuiltIn(control, parent);
}

}  // namespace kweave::ui
