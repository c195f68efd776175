// The dialog in which the operator types a name: a device's new name
// (Change Name) or the name a mode is saved under (Save Mode). The two
// differ only in their form below.
//
// OK with an empty field is refused with a warning and the dialog stays
// open; any other text, blanks included, is taken as it is once the form's
// check agrees. The field stops at the form's limit: typing or pasting
// beyond is refused with a beep, never cut to a name the operator did not
// see.
#pragma once

#include <QFont>
#include <QString>

#include <functional>

#include "dialog.h"
#include "text_limit.h"

class QLineEdit;

namespace kweave::dialogs {

struct NameForm {
    int dialogId;
    int editId;
    ui::TextMeasure measure;
    int maxLength;
    // After the warning about an empty name, the same words once more in a
    // plain message box.
    bool repeatEmptyWarning;
    // Printed with the accepted name (a %S), or nothing.
    const char* acceptedLine;
};

// A device keeps its name in 32 bytes of UTF-8, so 16 "ä" fit, not 32.
extern const NameForm kChangeNameForm;

class NameDialog : public ui::Dialog {
    Q_OBJECT

public:
    // Asked on OK with the typed name; false keeps the dialog open.
    using Check = std::function<bool(NameDialog& dialog, const QString& name)>;

    explicit NameDialog(const NameForm& form, QWidget* parent = nullptr);

    const NameForm& form() const { return m_form; }
    // The proposed name; set before the modal run.
    void setName(const QString& name) { m_name = name; }
    // The accepted name; meaningful after the modal run returned IDOK.
    QString name() const { return m_name; }
    void setCheck(Check check) { m_check = std::move(check); }

    void accept() override;

protected:
    void onInitDialog() override;

private:
    void refuseEmptyName();

    NameForm m_form;
    Check m_check;
    QString m_name;
    QFont m_font;
    QLineEdit* m_edit;
};

}  // namespace kweave::dialogs
