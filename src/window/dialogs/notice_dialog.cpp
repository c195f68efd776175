/*
 * Builds the OK-only message dialog on the IDD_OK template, with IDC_OK_MESSAGE as its text. It
 * also offers a helper that shows one modally and returns once it closes.
 */
#include "notice_dialog.h"

#include "modal.h"
#include "resource_ids.h"

namespace kweave::dialogs {

NoticeDialog::NoticeDialog(QWidget* parent) : MessageDialog(res::IDD_OK, res::IDC_OK_MESSAGE, parent) {}

void showNotice(QWidget* parent, const QString& caption, const QString& message) {
    NoticeDialog notice(parent);
    notice.setCaption(caption);
    notice.setMessage(message);
    ui::runModal(notice);
}

}  // namespace kweave::dialogs
