/*
 * Builds the OK/Cancle confirmation dialog from its dialog and message resource ids.
 */
#include "okcancle_dialog.h"

#include "resource_ids.h"

OKCANCLE::OKCANCLE(QWidget* parent)
    : MessageDialog(kweave::res::IDD_OKCANCLE, kweave::res::IDC_OKCANCLE_MESSAGE, parent) {}
