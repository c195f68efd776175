/*
 * Builds the OK dialog from its dialog and message label resource ids.
 */
#include "ok_dialog.h"

#include "resource_ids.h"

OK::OK(QWidget* parent) : MessageDialog(kweave::res::IDD_OK, kweave::res::IDC_OK_MESSAGE, parent) {}
