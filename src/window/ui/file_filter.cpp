/*
 * Converts pipe-separated file filters to Qt name filters and runs a file-open dialog with them
 * through runModal.
 */
#include "file_filter.h"

#include <QFileDialog>

#include "modal.h"

namespace kweave::ui {
namespace {

QString qtPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // For example, "*.txt; *.*" becomes "*.txt *".
        if (!trimmed.isEmpty()) out.append(trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return out.join(u' ');
}

QString withoutTrailingPatterns(const QString& description) {
    const QString trimmed = description.trimmed();
    if (trimmed.endsWith(u')')) {
        // Only a parenthesis at the very end is stripped, from the last opening parenthesis on:
        // "Text (*.txt)" becomes "Text".
        const qsizetype open = trimmed.lastIndexOf(u'(');
        if (open >= 0) return trimmed.left(open).trimmed();
    }
    return trimmed;
}

}  // namespace

QStringList convertFileFilter(std::string_view filter) {
    const QString text = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()));
    const QStringList parts = text.split(u'|');
    QStringList out;
    // Pairs of description and pattern; an empty description ends the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        const QString patterns = qtPatterns(parts[i + 1]);
        if (patterns.isEmpty()) continue;
        const QString description = withoutTrailingPatterns(parts[i]);
        // A description that was only a pattern list, such as "(*.txt)", leaves the patterns
        // alone, giving "*.txt".
        out.append(description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

QString getOpenFileName(QWidget* parent, std::string_view filter, const QString& directory) {
    QFileDialog dialog(parent, QString(), directory);
    // Qt's own dialog: it is a real QDialog that the modal seam can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(convertFileFilter(filter));
    // Any result other than IDOK, a cancel included, gives an empty path.
    if (runModal(dialog) != IDOK) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace kweave::ui
