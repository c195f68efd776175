#include "ipv4_field.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QStringList>
#include <QValidator>

namespace kweave::ui {

namespace {

// Up to three digits; the range is the dialog's to check, so that an octet
// of 300 stays in view as typed instead of becoming another number.
class OctetValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (input.size() > 3) return Invalid;
        for (const QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
        return Acceptable;
    }
};

bool isOctetText(const QString& text) {
    if (text.isEmpty() || text.size() > 3) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The Paste entry of a line edit's standard menu: named so by newer Qt,
// else known by its (translated) text, with or without the shortcut shown.
QAction* pasteAction(QMenu& menu) {
    const QString text = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().section(QLatin1Char('\t'), 0, 0) == text)
            return action;
    }
    return nullptr;
}

bool isDigitKey(const QKeyEvent* key) {
    return key->text().size() == 1 && key->text()[0] >= QLatin1Char('0') && key->text()[0] <= QLatin1Char('9');
}

}  // namespace

Ipv4Field::Ipv4Field(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* edit = new QLineEdit(this);
        // No length limit of the edit's own: it would cut a pasted address
        // to its first three characters before anything could look at it.
        // The validator keeps an octet to three digits and refuses dotted
        // text that reaches the edit by a way this field does not catch.
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(new OctetValidator(edit));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, i] { markRange(i); });
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // A full octet moves on to the next one, as typing an address expects.
            if (text.size() == 3 && i < 3 && octets_[i]->cursorPosition() == 3) {
                moveTo(i + 1);
                advancedTo_ = i + 1;
            }
            emit addressChanged();
        });
        octets_[i] = edit;
        layout->addWidget(edit, 1);
    }
    setFocusProxy(octets_[0]);
}

Ipv4Field::Octets Ipv4Field::address() const {
    Octets out{};
    for (int i = 0; i < 4; ++i) {
        const int value = octets_[i]->text().toInt();
        out[i] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
    return out;
}

void Ipv4Field::setAddress(const Octets& octets) {
    for (int i = 0; i < 4; ++i) octets_[i]->setText(QString::number(octets[i]));
    emit addressChanged();
}

void Ipv4Field::clear() {
    for (QLineEdit* edit : octets_) edit->clear();
    emit addressChanged();
}

bool Ipv4Field::isBlank() const {
    for (QLineEdit* edit : octets_)
        if (!edit->text().isEmpty()) return false;
    return true;
}

int Ipv4Field::outOfRangeOctet() const {
    for (int i = 0; i < 4; ++i)
        if (octets_[i]->text().toInt() > 255) return i;
    return -1;
}

int Ipv4Field::blankOctet() const {
    for (int i = 0; i < 4; ++i)
        if (octets_[i]->text().isEmpty()) return i;
    return -1;
}

QString Ipv4Field::text() const {
    QStringList parts;
    for (const QLineEdit* edit : octets_) parts << edit->text();
    return parts.join(QLatin1Char('.'));
}

bool Ipv4Field::pasteText(int index, const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 4) return false;
    for (const QString& part : parts)
        if (!isOctetText(part)) return false;
    // A whole address is the whole field, wherever it was dropped in.
    const int first = parts.size() == 4 ? 0 : index;
    if (first + parts.size() > 4) return false;
    for (int i = 0; i < parts.size(); ++i) octets_[first + i]->setText(parts[i]);
    QLineEdit* last = octets_[first + parts.size() - 1];
    if (hasFocus() || isAncestorOf(QApplication::focusWidget())) last->setFocus();
    last->deselect();
    last->end(false);
    advancedTo_ = -1;
    emit addressChanged();
    return true;
}

bool Ipv4Field::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOf(watched);
    if (index < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            if (handleKey(index, static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::ContextMenu:
            if (handleContextMenu(index, static_cast<QContextMenuEvent*>(event))) return true;
            break;
        case QEvent::MouseButtonRelease: {
            // The X11 middle-button paste of the selection.
            auto* mouse = static_cast<QMouseEvent*>(event);
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (mouse->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
                const QString text = clipboard->text(QClipboard::Selection);
                if (text.contains(QLatin1Char('.'))) {
                    if (!pasteText(index, text)) QApplication::beep();
                    return true;
                }
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() && drop->mimeData()->hasText() &&
                drop->mimeData()->text().contains(QLatin1Char('.'))) {
                if (pasteText(index, drop->mimeData()->text())) drop->acceptProposedAction();
                else drop->ignore();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: advancedTo_ = -1; break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Ipv4Field::handleKey(int index, QKeyEvent* key) {
    QLineEdit* edit = octets_[index];
    const bool justAdvanced = advancedTo_ == index;
    advancedTo_ = -1;
    if (key->matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.contains(QLatin1Char('.'))) return false;  // digits paste into the octet as usual
        if (!pasteText(index, text)) QApplication::beep();
        return true;
    }
    if (key->text() == QStringLiteral(".")) {
        // The dot after an octet that filled up and moved on by itself
        // belongs to that octet. In an empty octet, or the last one, there
        // is nowhere to go.
        if (justAdvanced || index == 3 || edit->text().isEmpty()) return true;
        moveTo(index + 1);
        return true;
    }
    if (isDigitKey(key) && index < 3 && edit->text().size() == 3 && !edit->hasSelectedText() &&
        edit->cursorPosition() == 3) {
        // A full octet has no room: the digit starts the next one.
        moveTo(index + 1);
        QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text());
        QApplication::sendEvent(octets_[index + 1], &forwarded);
        return true;
    }
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return false;
    if (key->key() == Qt::Key_Backspace && index > 0 && edit->cursorPosition() == 0 && !edit->hasSelectedText()) {
        octets_[index - 1]->setFocus();
        octets_[index - 1]->end(false);
        return true;
    }
    if (key->key() == Qt::Key_Left && index > 0 && edit->cursorPosition() == 0 && !edit->hasSelectedText()) {
        octets_[index - 1]->setFocus();
        octets_[index - 1]->end(false);
        return true;
    }
    if (key->key() == Qt::Key_Right && index < 3 && edit->cursorPosition() == edit->text().size() &&
        !edit->hasSelectedText()) {
        octets_[index + 1]->setFocus();
        octets_[index + 1]->home(false);
        return true;
    }
    return false;
}

bool Ipv4Field::handleContextMenu(int index, QContextMenuEvent* event) {
    QLineEdit* edit = octets_[index];
    QPointer<QMenu> menu = edit->createStandardContextMenu();
    if (!menu) return false;
    // The menu's Paste goes through the same route as Ctrl+V, so a dotted
    // address lands whole there too.
    if (QAction* paste = pasteAction(*menu)) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, [this, index] {
            const QString text = QGuiApplication::clipboard()->text();
            if (!text.contains(QLatin1Char('.'))) octets_[index]->paste();
            else if (!pasteText(index, text)) QApplication::beep();
        });
    }
    menu->exec(event->globalPos());
    delete menu;
    return true;
}

void Ipv4Field::moveTo(int index) {
    octets_[index]->setFocus();
    octets_[index]->selectAll();
}

void Ipv4Field::markRange(int index) {
    QLineEdit* edit = octets_[index];
    const bool outOfRange = edit->text().toInt() > 255;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, outOfRange ? QColor(Qt::red) : QApplication::palette(edit).color(QPalette::Text));
    edit->setPalette(palette);
    edit->setToolTip(outOfRange ? QStringLiteral("Each number of an address is 0 to 255.") : QString());
}

int Ipv4Field::indexOf(QObject* edit) const {
    for (int i = 0; i < 4; ++i)
        if (octets_[i] == edit) return i;
    return -1;
}

}  // namespace kweave::ui
