#include "veltrixdlg.h"

#include "resource_ids.h"

CVeltrixDlg::CVeltrixDlg(QWidget* parent) : PropertyPage(kweave::res::IDD_SCAN_PAGE, parent) {}
