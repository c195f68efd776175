// File-open dialogs take their filters as "desc|pattern|desc|pattern||".
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string_view>

namespace kweave::ui {

// Converts "desc|pattern|...||" to Qt name filters "desc (patterns)". A
// parenthesised pattern list already at the end of desc is replaced by the
// converted patterns; ';' between patterns becomes a blank, and "*.*" (every
// file) becomes "*", so "All Files (*.*)|*.*" reads "All Files (*)".
// A description without a pattern is ignored.
QStringList convertFileFilter(std::string_view filter);

// Shows a file-open dialog (through runModal) accepting existing files only,
// with the converted filters, opened in directory when one is given. Returns
// the chosen full path, or an empty string when the operator cancels.
QString getOpenFileName(QWidget* parent, std::string_view filter, const QString& directory = QString());

}  // namespace kweave::ui
