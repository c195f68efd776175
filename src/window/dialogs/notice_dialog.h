// The one-button message dialog: a caption, a message, OK.
#pragma once

#include "message_dialog.h"

namespace kweave::dialogs {

class NoticeDialog : public MessageDialog {
    Q_OBJECT

public:
    explicit NoticeDialog(QWidget* parent = nullptr);
};

// Runs a NoticeDialog over parent with caption and message.
void showNotice(QWidget* parent, const QString& caption, const QString& message);

}  // namespace kweave::dialogs
