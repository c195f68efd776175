// A question before an action that cannot be undone (a reboot, a factory
// reset, dropping edits): the two-button confirmation whose harmless answer, Cancel, starts
// with the focus and is the default. Enter presses OK only where OK has the
// focus; anywhere else Enter, like Escape, cancels.
#pragma once

#include "confirm_dialog.h"

class QKeyEvent;

namespace kweave::dialogs {

class HarmlessDefaultQuestion : public ConfirmDialog {
    Q_OBJECT

public:
    using ConfirmDialog::ConfirmDialog;

protected:
    void onInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kweave::dialogs
