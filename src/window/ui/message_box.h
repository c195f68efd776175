// The standard message box, run through the modal seam so tests can answer it.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace kweave::ui {

// Shows a message box with one OK button; returns IDOK, or IDCANCEL when it
// was closed otherwise. parent may be nullptr (a box with no owner).
int messageBox(QWidget* parent, const QString& title, const QString& text,
               QMessageBox::Icon icon = QMessageBox::NoIcon);

}  // namespace kweave::ui
