// An IPv4 address field: four octet edits separated by dots. Blank octets
// read as 0; an octet above 255 is corrected to 255 when focus leaves it.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <cstdint>

namespace kweave::ui {

class Ipv4Field : public QWidget {
    Q_OBJECT
public:
    using Octets = std::array<uint8_t, 4>;

    explicit Ipv4Field(QWidget* parent = nullptr);

    // Address, first octet first.
    Octets address() const;
    void setAddress(const Octets& octets);
    // Empties all four octets.
    void clear();
    // True when every octet is blank.
    bool isBlank() const;

    QLineEdit* octetEdit(int index) const { return octets_[index]; }

signals:
    void addressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* edit) const;
    void clampOctet(int index);

    std::array<QLineEdit*, 4> octets_{};
};

}  // namespace kweave::ui
