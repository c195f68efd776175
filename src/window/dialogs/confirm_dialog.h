// The confirmation dialog: a caption, a question, OK and "Cancle".
#pragma once

#include "message_dialog.h"

class ConfirmDialog : public kweave::app::MessageDialog {
    Q_OBJECT

public:
    explicit ConfirmDialog(QWidget* parent = nullptr);
};
