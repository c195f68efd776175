// The confirmation dialog: a caption, a question, OK and "Cancle".
#pragma once

#include "message_dialog.h"

namespace kweave::dialogs {

class ConfirmDialog : public MessageDialog {
    Q_OBJECT

public:
    explicit ConfirmDialog(QWidget* parent = nullptr);
};

}  // namespace kweave::dialogs
