#include "editable_device_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>

#include "diagnostics.h"
#include "dialog_builder.h"
#include "drop_down_combo.h"
#include "focus_mark_delegate.h"
#include "mac_field.h"
#include "modal.h"
#include "name_dialog.h"
#include "report_list.h"

namespace kweave::devicelist {
namespace {

constexpr int kValueCount = 100;  // the drop-down offers "0" .. "99"
// Height the opened list may take below the cell.
constexpr int kDropDownRoom = 200;

bool isIdColumn(int column) { return column == kDeviceIdColumn || column == kGroupIdColumn; }

// What a device takes: a 16-bit group ID, a one-byte device ID.
int largestValue(int column) {
    return static_cast<int>(core::largestNumber(column == kGroupIdColumn ? core::MacField::Group : core::MacField::Id));
}

// Digits only, and never a number above the largest value: such a key is
// refused as it is typed, not when Enter is pressed.
class CellNumberValidator : public QIntValidator {
public:
    CellNumberValidator(int largest, QObject* parent) : QIntValidator(0, largest, parent) {}
    State validate(QString& input, int& pos) const override {
        const State state = QIntValidator::validate(input, pos);
        if (state == Intermediate && !input.isEmpty() && input.toLongLong() > top()) return Invalid;
        return state;
    }
};

bool hasCommandModifier(const QKeyEvent* key) {
    return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isDigitKey(const QKeyEvent* key) {
    const QString text = key->text();
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9' && !hasCommandModifier(key);
}

// Keys that edit the current cell, as a click or a double-click would.
bool isEditKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: return !hasCommandModifier(key);
        default: return false;
    }
}

// A key that would put text into a field (not Enter, Escape, Backspace...).
bool isTextKey(const QKeyEvent* key) {
    const QString text = key->text();
    return !text.isEmpty() && text[0].isPrint() && !hasCommandModifier(key);
}

}  // namespace

EditableListParams txListParams(int comboId) {
    return {comboId, true, "m_List_Tx_ComneedSave \n", "OnCbnCloseUp\n", "OnNMDblclkListTx \n"};
}

EditableListParams rxListParams(int comboId) {
    return {comboId, false, "m_List_Rx_ComneedSave \n", "OnListCbnRxCloseUp\n", "OnNMDblclkListRx \n"};
}

EditableDeviceList::EditableDeviceList(QWidget& page, QTableWidget& list, const EditableListParams& params)
    : page_(page), list_(list), params_(params) {
    list_.viewport()->installEventFilter(this);
    list_.installEventFilter(this);
    // Tab moves on to the next control; the arrow keys move inside the list.
    list_.setTabKeyNavigation(false);
    list_.setItemDelegate(new FocusMarkDelegate(list_));
}

EditableDeviceList::~EditableDeviceList() {
    ui::DropDownCombo* combo = combo_.data();
    if (!combo) return;
    // The combo's parts send events while they are torn down; none may reach
    // this object, which is going too.
    for (QObject* watched :
         {static_cast<QObject*>(combo), static_cast<QObject*>(combo->lineEdit()), static_cast<QObject*>(combo->view())})
        watched->removeEventFilter(this);
    delete combo;
}

bool EditableDeviceList::eventFilter(QObject* watched, QEvent* event) {
    if (combo_ && watched == combo_->view() && event->type() == QEvent::KeyPress)
        return keyInPopup(static_cast<QKeyEvent*>(event));
    // Keys reach the field through the combo, which is its focus proxy.
    if (combo_ && (watched == combo_.data() || watched == combo_->lineEdit())) return eventInEditor(event);
    if (watched == &list_) {
        if (event->type() == QEvent::KeyPress) return keyInList(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusIn) focusInList();
        return false;
    }
    if (watched != list_.viewport()) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    const int row = list_.rowAt(at.y());
    const int column = list_.columnAt(at.x());
    if (type == QEvent::MouseButtonPress) {
        swallowRelease_ = false;
    } else if (type == QEvent::MouseButtonDblClick) {
        swallowRelease_ = true;
        onDoubleClick(row, column);
    } else if (swallowRelease_) {
        swallowRelease_ = false;
    } else {
        onClick(row, column);
    }
    // The list still selects rows as usual.
    return false;
}

void EditableDeviceList::onClick(int row, int column) {
    diagPrintf("OnNMClickList1 \n");
    if (row < 0) {
        diagPrintf("pEditCtrl->iItem %d \n", -1);
        // A click elsewhere ends an edit still open and keeps the old
        // value; a closed combo has nothing left to write.
        if (combo_ && combo_->isVisible()) {
            diagPrintf("%s", params_.commitLine);
            finishEdit(comOldText_);
        }
        return;
    }
    if (!isIdColumn(column)) return;
    openEditor(row, column);
    combo_->showPopup();
    // Nothing of the old value shows beside the combo while it is open.
    ui::setReportText(list_, comRow_, comCol_, QString());
}

void EditableDeviceList::openEditor(int row, int column) {
    comRow_ = row;
    comCol_ = column;
    diagPrintf("pEditCtrl->iSubItem == 2 \n");
    if (!combo_) {
        createCombo();
    } else if (params_.uniqueValues) {
        // Other rows may have changed since the last fill.
        combo_->clear();
        fillCombo();
    }
    if (combo_->parentWidget() != list_.viewport()) combo_->setParent(list_.viewport());

    const QString current = ui::reportText(list_, comRow_, comCol_);
    comOldText_ = current;
    comChosen_ = false;
    comTyping_ = false;
    combo_->lineEdit()->setValidator(comCol_ == kGroupIdColumn ? groupIdValidator_ : deviceIdValidator_);
    placeCombo();
    combo_->show();
    combo_->setFocus();
    selectValue(current);
}

void EditableDeviceList::onCloseUp() {
    diagPrintf("%s", params_.closeUpLine);
    // Typing goes on in the field after the list closed for it.
    if (!combo_ || comTyping_) return;
    finishEdit(comChosen_ ? combo_->currentText() : comOldText_);
}

void EditableDeviceList::cancelEdit() {
    comTyping_ = false;
    if (!combo_ || !combo_->isVisible()) return;
    // The cell is empty while the combo is open: it gets its value back.
    if (comRow_ >= 0 && comRow_ < list_.rowCount()) ui::setReportText(list_, comRow_, comCol_, comOldText_);
    combo_->hide();
}

bool EditableDeviceList::keyInList(QKeyEvent* key) {
    if (combo_ && combo_->isVisible()) return false;
    const QModelIndex current = list_.currentIndex();
    const bool digit = isDigitKey(key);
    if (!isEditKey(key) && !digit) return false;
    if (!current.isValid()) return !digit;
    const int row = current.row();
    const int column = current.column();
    if (digit) {
        // A number starts in an ID cell; elsewhere the list looks for a row
        // as it always does.
        if (!isIdColumn(column)) return false;
        diagPrintf("OnNMClickList1 \n");
        openEditor(row, column);
        ui::setReportText(list_, comRow_, comCol_, QString());
        startTyping(key->text());
        return true;
    }
    if (isIdColumn(column)) onClick(row, column);
    else if (column == kNameColumn) onDoubleClick(row, column);
    // Enter never reaches the page's buttons from here.
    return true;
}

void EditableDeviceList::focusInList() {
    // The focus shows on the current cell, so a list that gets the focus
    // has one: the first row after a rebuild, and never in a hidden column,
    // which can be neither seen nor edited.
    if (list_.rowCount() == 0) return;
    const QModelIndex current = list_.currentIndex();
    if (current.isValid() && !list_.isColumnHidden(current.column())) return;
    const int row = current.isValid() ? current.row() : 0;
    for (int column = 0; column < list_.columnCount(); ++column) {
        if (!list_.isColumnHidden(column)) {
            list_.setCurrentCell(row, column);
            return;
        }
    }
}

void EditableDeviceList::startTyping(const QString& digit) {
    comTyping_ = true;
    combo_->hidePopup();
    QLineEdit* field = combo_->lineEdit();
    field->setText(digit);
    field->setFocus();
}

bool EditableDeviceList::fieldRefuses(const QString& text) const {
    const QLineEdit* field = combo_->lineEdit();
    const QValidator* validator = field->validator();
    if (!validator) return false;
    QString next = field->text();
    int at = field->cursorPosition();
    if (field->hasSelectedText()) {
        at = field->selectionStart();
        next.remove(at, field->selectedText().size());
    }
    next.insert(at, text);
    at += static_cast<int>(text.size());
    return validator->validate(next, at) == QValidator::Invalid;
}

void EditableDeviceList::refuseKey() {
    QApplication::beep();
    emit keyRefused();
}

bool EditableDeviceList::keyInPopup(QKeyEvent* key) {
    // Keys typed fast can still reach the list after the first digit closed
    // it: they go on with the number (within its limit), and Enter or Escape
    // end it as they do in the field.
    if (comTyping_) {
        if (isDigitKey(key) && !fieldRefuses(key->text())) combo_->lineEdit()->insert(key->text());
        else eventInEditor(key);
        return true;
    }
    if (!isDigitKey(key)) return false;
    startTyping(key->text());
    return true;
}

bool EditableDeviceList::eventInEditor(QEvent* event) {
    if (!comTyping_) return false;
    if (event->type() == QEvent::FocusOut) {
        // Focus moves between the combo, its field and its list while the
        // operator types; only a move to another control of the program
        // ends the edit, keeping the old value. Another window taking the
        // focus leaves the edit open.
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::focusWidget();
            if (comTyping_ && combo_ && now && now != combo_.data() && now != combo_->lineEdit())
                finishEdit(comOldText_);
        });
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    // The field refuses such a key without a sound of its own.
    if (isTextKey(press) && fieldRefuses(press->text())) {
        refuseKey();
        return true;
    }
    if (key == Qt::Key_Escape) {
        finishEdit(comOldText_);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commitTyped();
        return true;
    }
    return false;
}

void EditableDeviceList::commitTyped() {
    const QString typed = QString::number(combo_->lineEdit()->text().toInt());
    if (combo_->lineEdit()->text().isEmpty()) {
        finishEdit(comOldText_);
        return;
    }
    // A transmitter's group ID stays its own: the drop-down would not offer
    // a value another row holds, and typing cannot sneak one in either.
    if (params_.uniqueValues && valueHeldByOtherRow(typed)) {
        refuseKey();
        combo_->lineEdit()->selectAll();
        return;
    }
    finishEdit(typed);
}

void EditableDeviceList::onDoubleClick(int row, int column) {
    diagPrintf("%s", params_.doubleClickLine);
    if (row < 0) {
        diagPrintf("pEditCtrl->iItem %d \n", -1);
        return;
    }
    if (row >= list_.rowCount() || column != kNameColumn) return;
    nameRow_ = row;
    nameCol_ = column;
    dialogs::NameDialog dialog(dialogs::kChangeNameForm, &page_);
    dialog.setName(ui::reportText(list_, nameRow_, nameCol_));
    if (ui::runModal(dialog) != ui::IDOK) return;
    const QString name = dialog.name();
    ui::setReportText(list_, nameRow_, nameCol_, name);
    diagPrintf("change name , name is %S \n", name.utf16());
}

void EditableDeviceList::createCombo() {
    combo_ = new ui::DropDownCombo(&page_);
    combo_->hide();
    combo_->setObjectName(ui::controlName(params_.comboId));
    combo_->setGeometry(80, 80, 0, 0);
    // A plain list that opens below the field, with its scroll bar always
    // there, whatever the style would do with a non-editable combo.
    combo_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo_->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The field takes typed numbers; the list stays as filled.
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    groupIdValidator_ = new CellNumberValidator(largestValue(kGroupIdColumn), combo_);
    deviceIdValidator_ = new CellNumberValidator(largestValue(kDeviceIdColumn), combo_);
    combo_->view()->installEventFilter(this);
    combo_->installEventFilter(this);
    combo_->lineEdit()->installEventFilter(this);
    connect(combo_.data(), &QComboBox::activated, this, [this] { comChosen_ = true; });
    fillCombo();
    combo_->setFont(page_.font());
    connect(combo_.data(), &ui::DropDownCombo::closedUp, this, &EditableDeviceList::onCloseUp);
}

void EditableDeviceList::fillCombo() {
    for (int value = 0; value < kValueCount; ++value) {
        const QString text = QString::number(value);
        if (params_.uniqueValues && valueHeldByOtherRow(text)) continue;
        combo_->addString(text);
    }
}

bool EditableDeviceList::valueHeldByOtherRow(const QString& text) const {
    for (int r = 0; r < list_.rowCount(); ++r) {
        if (r != comRow_ && ui::reportText(list_, r, comCol_) == text) return true;
    }
    return false;
}

void EditableDeviceList::placeCombo() {
    const QRect cell = list_.visualRect(list_.model()->index(comRow_, comCol_));
    const int left = cell.left();
    const int top = cell.top();
    const int bottom = cell.top() + cell.height();
    const int fieldHeight = combo_->sizeHint().height();
    diagPrintf("top:%d, left:%d, bottom:%d ,comBoxHeight:%d\n", top, left, bottom, fieldHeight);
    // The field is centred on the row; the opened list takes the room below.
    combo_->setGeometry(left, top + (bottom - top - fieldHeight) / 2, list_.columnWidth(comCol_), fieldHeight);
    combo_->setMaxVisibleItems(qMax(1, kDropDownRoom / qMax(1, fieldHeight)));
    combo_->update();
}

void EditableDeviceList::selectValue(const QString& current) {
    combo_->setCurrentIndex(0);
    for (int i = 0; i < combo_->count(); ++i) {
        if (combo_->itemText(i) == current) combo_->setCurrentIndex(i);
    }
    // A value the list does not offer still shows in the field.
    combo_->setEditText(current);
}

void EditableDeviceList::finishEdit(const QString& text) {
    comTyping_ = false;
    if (comRow_ >= 0 && comRow_ < list_.rowCount()) ui::setReportText(list_, comRow_, comCol_, text);
    // The focus goes back to the list for the next key, unless the operator
    // has moved it elsewhere (the click that ended the edit).
    QWidget* focus = QApplication::focusWidget();
    bool editorHadFocus = focus == nullptr;
    for (QWidget* w = focus; w != nullptr && !editorHadFocus; w = w->parentWidget())
        editorHadFocus = w == combo_.data();
    combo_->hide();
    if (editorHadFocus) list_.setFocus();
}

}  // namespace kweave::devicelist
