#include "text_limit.h"

#include <QApplication>
#include <QLineEdit>

namespace kweave::ui {

namespace {

// UTF-8 bytes of one UTF-16 code unit sequence element: a surrogate pair
// makes 4 bytes (2 per half); a lone surrogate becomes U+FFFD, 3 bytes.
int utf8Bytes(const QString& text, int index, int* units) {
    const QChar c = text.at(index);
    *units = 1;
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        *units = 2;
        return 4;
    }
    const char16_t u = c.unicode();
    if (u < 0x80) return 1;
    if (u < 0x800) return 2;
    return 3;
}

int unitLength(const QString& text, int index, TextMeasure measure, int* units) {
    const int bytes = utf8Bytes(text, index, units);
    return measure == TextMeasure::Utf8Bytes ? bytes : 1;
}

}  // namespace

int measuredLength(const QString& text, TextMeasure measure) {
    int length = 0;
    for (int i = 0; i < text.size();) {
        int units = 1;
        length += unitLength(text, i, measure, &units);
        i += units;
    }
    return length;
}

QString cutToLimit(const QString& text, TextMeasure measure, int limit) {
    int length = 0;
    for (int i = 0; i < text.size();) {
        int units = 1;
        const int step = unitLength(text, i, measure, &units);
        if (length + step > limit) return text.left(i);
        length += step;
        i += units;
    }
    return text;
}

TextLimitValidator::TextLimitValidator(TextMeasure measure, int limit, QObject* parent)
    : QValidator(parent), measure_(measure), limit_(limit) {}

QValidator::State TextLimitValidator::validate(QString& input, int& /*pos*/) const {
    if (measuredLength(input, measure_) <= limit_) return Acceptable;
    emit refused();
    return Invalid;
}

TextLimitValidator* limitText(QLineEdit& edit, TextMeasure measure, int limit) {
    // The edit's own limit counts UTF-16 units and cuts a paste to fit
    // before the validator sees it; the validator alone decides.
    edit.setMaxLength(32767);
    auto* validator = new TextLimitValidator(measure, limit, &edit);
    QObject::connect(validator, &TextLimitValidator::refused, &edit, [] { QApplication::beep(); });
    edit.setText(cutToLimit(edit.text(), measure, limit));
    edit.setValidator(validator);
    return validator;
}

void setLimitedText(QLineEdit& edit, const QString& text) {
    const auto* validator = qobject_cast<const TextLimitValidator*>(edit.validator());
    edit.setText(validator ? cutToLimit(text, validator->measure(), validator->limit()) : text);
}

}  // namespace kweave::ui
