// Keeps an edit's text within a limit counted the way its receiver counts
// it: the bytes of UTF-8 for a device's 32-byte name field, characters for a
// name that only the mode file keeps.
//
// An edit that would pass the limit (a typed character, a paste, a drop) is
// refused whole with a beep, so the field never holds more than is kept and
// never half of a character; the operator hears that the rest did not go in
// instead of finding a name cut later.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace kweave::ui {

enum class TextMeasure {
    Utf8Bytes,   // bytes of the text's UTF-8 form
    Characters,  // Unicode characters (a surrogate pair counts once)
};

// The length of text in measure.
int measuredLength(const QString& text, TextMeasure measure);

// The longest beginning of text within limit, ending on a whole character.
QString cutToLimit(const QString& text, TextMeasure measure, int limit);

class TextLimitValidator : public QValidator {
    Q_OBJECT
public:
    TextLimitValidator(TextMeasure measure, int limit, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    TextMeasure measure() const { return measure_; }
    int limit() const { return limit_; }

signals:
    // An edit was refused for passing the limit.
    void refused() const;

private:
    TextMeasure measure_;
    int limit_;
};

// Gives edit the limit (replacing a character limit of its own, which would
// cut a paste silently) and beeps at each refusal. Text already in the edit
// beyond the limit is cut to it. Returns the validator, owned by edit.
TextLimitValidator* limitText(QLineEdit& edit, TextMeasure measure, int limit);

// Puts text into an edit limited by limitText, cut to the limit first: a
// longer text would be let through until the operator's next edit.
void setLimitedText(QLineEdit& edit, const QString& text);

}  // namespace kweave::ui
