/*
 * Builds an address field from four short line edits joined by dot labels, and the widget filters
 * their key and focus events. Typing three digits or a dot moves focus to the next octet.
 * Backspace at the start of an octet jumps to the end of the previous one. An octet above 255 is
 * set to 255 when it is completed or left, and every change emits addressChanged.
 */
#include "ipv4_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>

namespace kweave::ui {

Ipv4Field::Ipv4Field(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(3);
        edit->setAlignment(Qt::AlignCenter);
        // The validator lets any three digits through, up to 999, so clampOctet is what brings a
        // value down to 255.
        edit->setValidator(new QIntValidator(0, 999, edit));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // A full octet moves on to the next one, as typing an address expects.
            if (text.size() == 3 && i < 3) {
                // Clamp before moving on: typing 300 into the first octet turns it into 255, then
                // selects the second octet so the next digits replace its text.
                clampOctet(i);
                octets_[i + 1]->setFocus();
                octets_[i + 1]->selectAll();
            }
            emit addressChanged();
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, i]() { clampOctet(i); });
        octets_[i] = edit;
        layout->addWidget(edit, 1);
    }
    // Focusing the field as a whole lands in the first octet.
    setFocusProxy(octets_[0]);
}

Ipv4Field::Octets Ipv4Field::address() const {
    Octets out{};
    for (int i = 0; i < 4; ++i) {
        const int value = octets_[i]->text().toInt();
        // The cap applies here too, since an octet still being edited may hold an unclamped value
        // up to 999; its text is left as is.
        out[i] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
    return out;
}

void Ipv4Field::setAddress(const Octets& octets) {
    for (int i = 0; i < 4; ++i)
        octets_[i]->setText(QString::number(octets[i]));
    emit addressChanged();
}

void Ipv4Field::clear() {
    for (QLineEdit* edit : octets_)
        edit->clear();
    emit addressChanged();
}

bool Ipv4Field::isBlank() const {
    for (QLineEdit* edit : octets_)
        if (!edit->text().isEmpty())
            return false;
    return true;
}

bool Ipv4Field::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOf(watched);
    if (index >= 0 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral(".")) {
            // A dot ends a typed octet; in an empty one (just reached by
            // typing three digits) it is swallowed, so a full address typed
            // with its dots lands in the right octets.
            if (index == 3 || octets_[index]->text().isEmpty())
                return true;
            clampOctet(index);
            octets_[index + 1]->setFocus();
            octets_[index + 1]->selectAll();
            return true;
        }
        // Backspace with the cursor at the start and nothing selected does not delete; it moves to
        // the end of the previous octet instead.
        if (key->key() == Qt::Key_Backspace && index > 0 && octets_[index]->cursorPosition() == 0
            && !octets_[index]->hasSelectedText()) {
            octets_[index - 1]->setFocus();
            octets_[index - 1]->end(false);
            return true;
        }
    }
    if (index >= 0 && event->type() == QEvent::FocusOut)
        clampOctet(index);
    // Every other event, including other keys, reaches the edit as usual.
    return QWidget::eventFilter(watched, event);
}

int Ipv4Field::indexOf(QObject* edit) const {
    for (int i = 0; i < 4; ++i)
        if (octets_[i] == edit)
            return i;
    return -1;
}

void Ipv4Field::clampOctet(int index) {
    QLineEdit* edit = octets_[index];
    // The signal is emitted only when the text actually changes, and a blank octet stays blank.
    if (!edit->text().isEmpty() && edit->text().toInt() > 255) {
        edit->setText(QStringLiteral("255"));
        emit addressChanged();
    }
}

}  // namespace kweave::ui
