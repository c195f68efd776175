/*
 * Builds the "Pre edit mode" page on its dialog resource, under parent.
 */
#include "veltrixdlg_mode.h"

#include "resource_ids.h"

CVeltrixDlg_MODE::CVeltrixDlg_MODE(QWidget* parent) : PropertyPage(kweave::res::IDD_MODE_PAGE, parent) {}
