/*
 * Notes the widget's text at construction, on every queued call (MetaCall) that reaches the host,
 * and on texts(), skipping any text equal to the last one noted; the filter never consumes events.
 */
#include "posted_text_history.h"

#include <QEvent>

PostedTextHistory::PostedTextHistory(QWidget& host, std::function<QString()> readText)
    : readText_(std::move(readText)) {
    note();
    host.installEventFilter(this);
}

QStringList PostedTextHistory::texts() {
    note();
    return texts_;
}

bool PostedTextHistory::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MetaCall) note();
    return false;
}

void PostedTextHistory::note() {
    const QString text = readText_();
    if (texts_.isEmpty() || texts_.back() != text) texts_.push_back(text);
}
