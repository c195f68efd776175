#include "focus_mark_delegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPen>

namespace kweave::devicelist {
namespace {

constexpr int kFrameWidth = 2;

}  // namespace

FocusMarkDelegate::FocusMarkDelegate(QAbstractItemView& view) : QStyledItemDelegate(&view), view_(view) {}

void FocusMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!view_.hasFocus() || index != view_.currentIndex()) return;
    // The selected row is drawn in the highlight colour: the frame takes the
    // text colour of that highlight so it shows on it.
    const bool selected = option.state & QStyle::State_Selected;
    QPen pen(option.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Highlight));
    pen.setWidth(kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const int inset = kFrameWidth / 2 + 1;
    painter->drawRect(option.rect.adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

}  // namespace kweave::devicelist
