// Base of modal dialogs built from a dialog template. It gives a QDialog the
// habits of the classic dialog manager:
// - the buttons with IDs IDOK (1) and IDCANCEL (2) call accept() and
//   reject(); subclasses override those to act on OK and Cancel;
// - Enter presses the default button, or calls accept() when there is none
//   (a dialog with no OK handling of its own then closes with IDOK);
// - reject() (Cancel, Escape, the close box) ends with IDCANCEL;
// - onInitDialog() runs once, just before the dialog is first shown, after
//   the opener has handed in its inputs.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

namespace kweave::ui {

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(int dialogId, QWidget* parent = nullptr);

    int dialogId() const { return dialogId_; }

    void setVisible(bool visible) override;
    void reject() override;

protected:
    virtual void onInitDialog() {}

    void keyPressEvent(QKeyEvent* event) override;

private:
    int dialogId_;
    bool initialised_ = false;
    // The template's default button; Qt would otherwise promote the first
    // button of a dialog that has none.
    QPointer<QPushButton> defaultButton_;
};

}  // namespace kweave::ui
