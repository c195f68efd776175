#include "confirm_dialog.h"

#include "resource_ids.h"

ConfirmDialog::ConfirmDialog(QWidget* parent)
    : MessageDialog(kweave::res::IDD_OKCANCLE, kweave::res::IDC_OKCANCLE_MESSAGE, parent) {}
