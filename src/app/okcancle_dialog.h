// The confirmation dialog: a caption, a question, OK and "Cancle".
#pragma once

#include "message_dialog.h"

class OKCANCLE : public kweave::app::MessageDialog {
    Q_OBJECT

public:
    explicit OKCANCLE(QWidget* parent = nullptr);
};
