// In-place editing of a device list (columns: 0 device ID, 1 name, 2 group
// ID, 3 MAC). A click on an ID cell (column 0 or 2) opens a drop-down of the
// numbers 0..99 exactly over the cell; choosing one writes it into the cell.
// A digit typed while the list is open starts typing a number instead (group
// IDs up to 65535, device IDs up to 255), which Enter writes; a key that
// cannot go into the number is refused with a beep. Escape or a click
// elsewhere leaves the cell as it was, whatever it held. A double-click on a
// Name cell opens the Change Name dialog.
// The keyboard does what the mouse does on the list's current cell, which is
// framed while the list has the focus: F2, Enter or Space act as a click on
// an ID cell and as a double-click on a Name cell, and a digit typed on an ID
// cell starts a number there. Tab leaves the list.
// Edits change the cells only: nothing here talks to a device or the device
// database.
//
// The same class serves the Tx and Rx lists of both pages; they differ only
// in the parameters below.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "drop_down_combo.h"

class QKeyEvent;
class QTableWidget;
class QValidator;
class QWidget;

namespace kweave::devicelist {

struct EditableListParams {
    int comboId = 0;                   // control ID of the cell combo (its objectName)
    bool uniqueValues = false;         // ID drop-down offers only values no other row holds
    const char* commitLine = "";       // printed when a click below the rows commits
    const char* closeUpLine = "";      // printed when the drop-down closes
    const char* doubleClickLine = "";  // printed at each double-click
};

// Transmitter lists keep their group IDs unique; receivers may share one.
EditableListParams txListParams(int comboId);
EditableListParams rxListParams(int comboId);

// Column roles of every device list.
inline namespace columns {
inline constexpr int kDeviceIdColumn = 0;
inline constexpr int kNameColumn = 1;
inline constexpr int kGroupIdColumn = 2;
inline constexpr int kMacColumn = 3;
}  // namespace columns

class EditableDeviceList : public QObject {
    Q_OBJECT

public:
    // page: the page that owns the list (parent of the Change Name dialog,
    // source of the combo's font). list: the list control the builder made.
    // Watches the list's mouse clicks and double-clicks itself.
    EditableDeviceList(QWidget& page, QTableWidget& list, const EditableListParams& params);
    ~EditableDeviceList() override;

    EditableDeviceList(const EditableDeviceList&) = delete;
    EditableDeviceList& operator=(const EditableDeviceList&) = delete;

    // The three events; row -1 means the click was not on a row. The mouse
    // handling calls them, and a page may call them too.
    void onClick(int row, int column);
    void onCloseUp();
    void onDoubleClick(int row, int column);

    QTableWidget& list() const { return list_; }
    const EditableListParams& params() const { return params_; }

    // The cell combo; nullptr until the first click on an ID cell.
    ui::DropDownCombo* combo() const { return combo_; }
    // Ends an edit in progress without writing anything (the rows are about
    // to be rebuilt).
    void cancelEdit();

    int comRow() const { return comRow_; }
    int comCol() const { return comCol_; }
    int nameRow() const { return nameRow_; }
    int nameCol() const { return nameCol_; }

signals:
    // A key the operator typed was refused (a digit past the largest value,
    // a letter in a number, a transmitter's group another row holds); the
    // list has beeped.
    void keyRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the combo over the ID cell (row, column) with the cell's value
    // selected, shown and focused but not dropped down.
    void openEditor(int row, int column);
    // Ends the drop-down and starts typing a number that begins with digit.
    void startTyping(const QString& digit);
    bool keyInList(QKeyEvent* key);
    void focusInList();
    // Whether a key with text would leave the field with a number it refuses.
    bool fieldRefuses(const QString& text) const;
    void refuseKey();
    void createCombo();
    void fillCombo();
    bool valueHeldByOtherRow(const QString& text) const;
    void placeCombo();
    void selectValue(const QString& current);
    // Writes text into the edited cell and hides the combo.
    void finishEdit(const QString& text);
    bool keyInPopup(QKeyEvent* key);
    bool eventInEditor(QEvent* event);
    void commitTyped();

    QWidget& page_;
    QTableWidget& list_;
    EditableListParams params_;
    QPointer<ui::DropDownCombo> combo_;
    int nameRow_ = -1;
    int nameCol_ = -1;
    int comRow_ = -1;
    int comCol_ = -1;
    // The edited cell's text before the drop-down opened.
    QString comOldText_;
    // An item of the drop-down was chosen since it opened.
    bool comChosen_ = false;
    // The operator is typing a number into the combo's field.
    bool comTyping_ = false;
    // The limits of typed numbers, owned by the combo.
    QValidator* groupIdValidator_ = nullptr;
    QValidator* deviceIdValidator_ = nullptr;
    // The release that ends a double-click is not a new click.
    bool swallowRelease_ = false;
};

}  // namespace kweave::devicelist
