/*
 * Creates a template's controls as children of a host widget and sizes them in pixels. The
 * template's font is set on the host, and its metrics give the dialog units that mapDialogRect
 * uses to turn each template rectangle into pixels. Each control is named by its decimal ID, so
 * control<W>() can find it later. Then group boxes are lowered, the keyboard order is chained and
 * the host is sized.
 */
#include "dialog_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>

#include <vector>

#include "control_factory.h"

namespace kweave::ui {
namespace {

// Rounds value * numerator / denominator to the nearest integer, halves away
// from zero.
int mulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Integer division truncates toward zero, so half the denominator is added away from zero
    // first. For example, 7 * 6 / 4 gives (42 + 2) / 4 = 11 for 10.5, and -7 * 6 / 4 gives (-42 -
    // 2) / 4 = -11.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

QWidget* placeControl(QWidget& host, const res::ControlTemplate& control, const DialogUnits& units) {
    QWidget* widget = createControl(control, &host);
    // Returns nullptr for a kind with no widget. That entry stays in the created list, and the
    // later steps skip it.
    if (!widget) return nullptr;
    widget->setObjectName(controlName(control.id));
    QRect rect = mapDialogRect(units, control.rect);
    // A combo's template height includes its opened list; the widget is only
    // as tall as its selection field.
    if (qobject_cast<QComboBox*>(widget)) rect.setHeight(qMin(rect.height(), widget->sizeHint().height()));
    widget->setGeometry(rect);
    if (control.style & res::StyleDisabled) widget->setEnabled(false);
    return widget;
}

void setKeyboardOrder(QWidget& host, const res::DialogTemplate& dialog, const std::vector<QWidget*>& created) {
    std::vector<QWidget*> order;
    if (dialog.tabOrder.empty()) {
        for (QWidget* widget : created)
            if (widget && widget->focusPolicy() != Qt::NoFocus) order.push_back(widget);
    } else {
        // An explicit order uses the listed IDs as given and skips IDs with no control, without
        // checking focus policy.
        for (int id : dialog.tabOrder)
            if (QWidget* widget = control<QWidget>(&host, id)) order.push_back(widget);
    }
    // Chains each widget to the next one; with fewer than two widgets, nothing is set.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace

DialogUnits dialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // For example, letters spanning 338 px give 338 / 26 = 13, then (13 + 1) / 2 = 7 px.
    return DialogUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QRect mapDialogRect(const DialogUnits& units, const res::DlgRect& rect) {
    // With an average width of 7 px, x = 10 becomes 70 / 4 = 17.5, rounded to 18 px. With a line
    // height of 16 px, height 14 becomes 224 / 8 = 28 px.
    return QRect(mulDiv(rect.x, units.avgCharWidth, 4), mulDiv(rect.y, units.lineHeight, 8),
                 mulDiv(rect.width, units.avgCharWidth, 4), mulDiv(rect.height, units.lineHeight, 8));
}

QFont dialogFont(const res::DialogTemplate& dialog) {
    QFont font = QApplication::font();
    if (dialog.fontFace != "MS Shell Dlg")
        font.setFamily(QString::fromUtf8(dialog.fontFace.data(), static_cast<qsizetype>(dialog.fontFace.size())));
    font.setPointSize(dialog.fontPointSize);
    return font;
}

QString controlName(int controlId) { return QString::number(controlId); }

bool buildDialog(QWidget& host, int dialogId) {
    const res::DialogTemplate* dialog = res::findDialogTemplate(dialogId);
    if (!dialog) return false;
    buildDialog(host, *dialog);
    return true;
}

void buildDialog(QWidget& host, const res::DialogTemplate& dialog) {
    const QFont font = dialogFont(dialog);
    host.setFont(font);
    host.setWindowTitle(QString::fromUtf8(dialog.caption.data(), static_cast<qsizetype>(dialog.caption.size())));
    const DialogUnits units = dialogUnits(font);

    std::vector<QWidget*> created;
    created.reserve(dialog.controls.size());
    for (const res::ControlTemplate& control : dialog.controls) created.push_back(placeControl(host, control, units));
    // Group boxes are frames behind their contents; kept on top they would
    // take the clicks meant for the controls inside them.
    for (QWidget* widget : created)
        if (qobject_cast<QGroupBox*>(widget)) widget->lower();
    setKeyboardOrder(host, dialog, created);

    const QRect client = mapDialogRect(units, res::DlgRect{0, 0, dialog.width, dialog.height});
    // A QDialog gets a fixed size. Any other host gets the same size as its minimum and starting
    // size, so it can still grow.
    if (qobject_cast<QDialog*>(&host)) {
        host.setFixedSize(client.size());
    } else {
        host.setMinimumSize(client.size());
        host.resize(client.size());
    }
}

}  // namespace kweave::ui
