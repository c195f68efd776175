// An IPv4 address field: four octet edits separated by dots. Blank octets
// read as 0. An octet keeps what was typed, even above 255, and is marked
// while it is out of range: the dialog that sends the address refuses it
// with a message rather than the field quietly sending another address.
//
// Typing a whole address works as in the platform's own address controls:
// a dot in an octet that holds text moves on to the next octet (selected, so
// typing replaces it); a dot right after a full octet moved on by itself is
// taken as that octet's end; a digit typed at the end of a full octet goes
// on into the next one. A pasted (or dropped) dotted address fills all four
// octets from whichever octet it lands in; a shorter dotted run ("1.30")
// fills from that octet on.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

namespace kweave::ui {

class Ipv4Field : public QWidget {
    Q_OBJECT
public:
    using Octets = std::array<uint8_t, 4>;

    explicit Ipv4Field(QWidget* parent = nullptr);

    // Address, first octet first. An octet above 255 reads as 255: check
    // outOfRangeOctet() before using the address.
    Octets address() const;
    void setAddress(const Octets& octets);
    // Empties all four octets.
    void clear();
    // True when every octet is blank.
    bool isBlank() const;
    // Index of the first octet whose number is above 255; -1 when none is.
    int outOfRangeOctet() const;
    // Index of the first blank octet; -1 when every octet holds a number.
    int blankOctet() const;
    // The octets as shown, joined by dots ("127.0..300": a blank octet
    // stays empty), for a message that quotes what was typed.
    QString text() const;

    // Puts dotted text ("192.168.1.30", "1.30") into the octets from the
    // octet index on, as a paste there does. False, and nothing changed,
    // when text is not one to three digits per part, or has more parts
    // than octets are left from index (a whole address always fits: it
    // fills all four).
    bool pasteText(int index, const QString& text);

    QLineEdit* octetEdit(int index) const { return octets_[index]; }

signals:
    void addressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* edit) const;
    bool handleKey(int index, class QKeyEvent* key);
    bool handleContextMenu(int index, class QContextMenuEvent* event);
    void moveTo(int index);
    void markRange(int index);

    std::array<QLineEdit*, 4> octets_{};
    // The octet just reached because the one before filled up: a dot typed
    // there ends the full octet rather than moving on again.
    int advancedTo_ = -1;
};

}  // namespace kweave::ui
