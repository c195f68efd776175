#include "notice_dialog.h"

#include "resource_ids.h"

NoticeDialog::NoticeDialog(QWidget* parent) : MessageDialog(kweave::res::IDD_OK, kweave::res::IDC_OK_MESSAGE, parent) {}
