// The one-button message dialog: a caption, a message, OK.
#pragma once

#include "message_dialog.h"

class OK : public kweave::app::MessageDialog {
    Q_OBJECT

public:
    explicit OK(QWidget* parent = nullptr);
};
