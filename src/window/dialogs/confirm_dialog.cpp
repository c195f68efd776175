/*
 * Ties the two-button template and its message label to the shared message dialog.
 */
#include "confirm_dialog.h"

#include "resource_ids.h"

namespace kweave::dialogs {

ConfirmDialog::ConfirmDialog(QWidget* parent) : MessageDialog(res::IDD_OKCANCLE, res::IDC_OKCANCLE_MESSAGE, parent) {}

}  // namespace kweave::dialogs
