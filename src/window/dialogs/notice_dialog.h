// The one-button message dialog: a caption, a message, OK.
#pragma once

#include "message_dialog.h"

class NoticeDialog : public kweave::app::MessageDialog {
    Q_OBJECT

public:
    explicit NoticeDialog(QWidget* parent = nullptr);
};
