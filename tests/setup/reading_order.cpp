/*
 * Derives two control orders for a page so a test can compare them. tabChain follows Qt's focus
 * chain from first and maps each widget Tab can reach to the page's direct child that contains it,
 * recording each name once. readingOrder takes named direct children by geometry. It sorts them
 * into a left column, a right column and a bottom button row, bands them into rows by their tops,
 * then sorts by group, row and left edge.
 */
#include "reading_order.h"

#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kweave::test {
namespace {

// Rows whose tops are this close are one row (an edit and a drop-down side
// by side differ by a pixel or two).
constexpr int kRowSlack = 8;

// Climbs parents until reaching a direct child of page. Returns null for a widget outside page.
QWidget* controlOf(QWidget& page, QWidget* widget) {
    while (widget && widget->parentWidget() != &page) widget = widget->parentWidget();
    return widget;
}

bool tabReaches(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

struct Placed {
    QString name;
    QRect rect;
    int group = 0;  // 0 left column, 1 right column, 2 bottom button row
    int row = 0;
};

}  // namespace

QStringList tabChain(QWidget& page, QWidget& first) {
    QStringList names{first.objectName()};
    QWidget* at = &first;
    // The 500-step cap ends the walk if the chain never returns to first.
    for (int step = 0; step < 500; ++step) {
        at = at->nextInFocusChain();
        if (!at || at == &first) break;
        if (!tabReaches(at)) continue;
        QWidget* control = controlOf(page, at);
        // The four octets of an address field all map to one control, so the name is only added
        // the first time.
        if (control && !control->objectName().isEmpty() && names.last() != control->objectName() &&
            !names.contains(control->objectName()))
            names.append(control->objectName());
    }
    return names;
}

QStringList readingOrder(QWidget& page, const QStringList& controls) {
    std::vector<Placed> placed;
    int lowestButtonTop = -1;
    int lowestOtherBottom = -1;
    for (const QString& name : controls) {
        auto* widget = page.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!widget) continue;
        placed.push_back({name, widget->geometry()});
        if (qobject_cast<QPushButton*>(widget)) lowestButtonTop = std::max(lowestButtonTop, widget->geometry().top());
    }
    for (const Placed& p : placed) {
        // lowestOtherBottom is the lowest bottom edge among controls not at the lowest button's
        // top.
        if (p.rect.top() != lowestButtonTop) lowestOtherBottom = std::max(lowestOtherBottom, p.rect.bottom());
    }
    const int middle = page.width() / 2;
    for (Placed& p : placed) {
        // Controls at the lowest button top form the bottom row only if that row lies wholly below
        // everything else. Otherwise a control whose left edge is at or before the middle stays in
        // the left column, even if it spans the middle.
        if (p.rect.top() == lowestButtonTop && p.rect.top() > lowestOtherBottom) p.group = 2;
        else p.group = p.rect.left() > middle ? 1 : 0;
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
    int row = 0;
    int rowTop = placed.empty() ? 0 : placed.front().rect.top();
    for (Placed& p : placed) {
        // Rows are measured from the row's first top, not the previous control. For tops 10, 12
        // and 30: 12−10=2 keeps row 0, and 30−10=20 starts row 1.
        if (p.rect.top() - rowTop > kRowSlack) {
            ++row;
            rowTop = p.rect.top();
        }
        p.row = row;
    }
    // A stable sort keeps the top order among controls that tie on group, row and left edge.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.row != b.row) return a.row < b.row;
        return a.rect.left() < b.rect.left();
    });
    QStringList names;
    for (const Placed& p : placed) names.append(p.name);
    return names;
}

}  // namespace kweave::test
