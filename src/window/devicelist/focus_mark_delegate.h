// Draws a frame around a list's current cell while the list has the
// keyboard focus: the rows are selected whole, so without it nobody could
// tell which cell F2, Enter or a digit would edit, or that the list has the
// focus at all.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace kweave::devicelist {

class FocusMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Paints the cells of view, which owns the delegate.
    explicit FocusMarkDelegate(QAbstractItemView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView& view_;
};

}  // namespace kweave::devicelist
