// A drop-down list combo box that tells when its list closes, whether by a
// choice, Escape or a click elsewhere.
#pragma once

#include <QComboBox>

namespace kweave::ui {

class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownCombo(QWidget* parent = nullptr);

    // Sorted combos insert new entries in alphabetical order.
    void setSorted(bool sorted) { sorted_ = sorted; }
    bool isSorted() const { return sorted_; }

    // Adds an entry: at the end, or at its sorted place; returns its index.
    int addString(const QString& text);

    void showPopup() override;
    void hidePopup() override;

signals:
    // The drop-down list has closed: by a choice, Escape, or a click
    // elsewhere. Emitted from the event loop just after the close, once the
    // choice (if any) is the current item, so a handler reads the new text.
    void closedUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteClosed();

    bool sorted_ = false;
    bool open_ = false;
    QWidget* popup_ = nullptr;
};

}  // namespace kweave::ui
