// The dialog in which the operator types a device's new name. OK with an
// empty field is refused with a warning and the dialog stays open; any other
// text, blanks included, is accepted as it is. The field takes at most the
// 32 bytes of UTF-8 a device keeps; typing or pasting beyond is refused
// with a beep.
#pragma once

#include <QFont>
#include <QString>

#include "dialog.h"

class QLineEdit;

class ChangeNameDialog : public kweave::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kMaxNameBytes = 32;

    explicit ChangeNameDialog(QWidget* parent = nullptr);

    void SetName(const QString& name) { m_name = name; }
    // The accepted name; meaningful after the modal run returned IDOK.
    QString GetName() const { return m_name; }

    void accept() override;

protected:
    void onInitDialog() override;

private:
    QString m_name;
    QFont m_font;
    QLineEdit* m_edit;
};
