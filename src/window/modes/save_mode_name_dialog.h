// The Save Mode dialog: asks for the name a mode is saved under. It refuses
// an empty name; a name already in the mode file is replaced only after the
// operator confirms, and then the old mode is removed here, so that the
// page's save that follows appends the new one in its place (at the end).
// The name field takes at most 32 characters; typing or pasting beyond is
// refused with a beep.
#pragma once

#include <QFont>
#include <QString>

#include <string>

#include "dialog.h"

class QLineEdit;

class SaveModeNameDialog : public kweave::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 32;

    // modeFilePath: the mode file the name is checked against.
    explicit SaveModeNameDialog(std::string modeFilePath, QWidget* parent = nullptr);

    // The proposed name; set before the modal run.
    void setModeName(const QString& name) { m_Name = name; }
    // After the modal run returned IDOK: the confirmed name.
    QString getModeName() const { return m_Name; }

    void accept() override;

protected:
    void onInitDialog() override;

private:
    void refuseEmptyName();
    // True when text is new, or an existing mode of that name was removed
    // after the operator agreed.
    bool confirmName(const QString& text);

    std::string m_ModeFilePath;
    QFont m_Font;
    QString m_Name;
    QLineEdit* m_Edit_Name;
};
