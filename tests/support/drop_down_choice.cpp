/*
 * Highlights the entry with the given text in the combo's popup view and presses Return, asserting
 * that the entry exists, then waits until the combo is hidden and flushes the events that follow.
 */
#include "drop_down_choice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "event_wait.h"

namespace kweave::test {

void chooseInDropDown(ui::DropDownCombo& combo, const QString& text) {
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    QAbstractItemView* view = combo.view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !combo.isVisible(); }));
    QApplication::processEvents();
}

}  // namespace kweave::test
