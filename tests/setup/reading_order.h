// The order Tab visits a page's controls, and the order a person reads them
// in, so a test can compare the two.
#pragma once

#include <QStringList>

class QWidget;

namespace kweave::test {

// The controls of page (its direct children, named by control ID) that Tab
// reaches from first, in the order it reaches them, first included. Parts
// of a composite control (the four octets of an address field) count once.
QStringList tabChain(QWidget& page, QWidget& first);

// The same controls in reading order: the left column, then the right one,
// then the row of buttons at the bottom; top to bottom within a column and
// left to right within a row. A control that spans the middle belongs to
// the left column.
QStringList readingOrder(QWidget& page, const QStringList& controls);

}  // namespace kweave::test
