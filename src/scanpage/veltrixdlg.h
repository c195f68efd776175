// The "Device Scan Page": the sheet's first page, where the devices on the
// LAN are found and listed.
#pragma once

#include "property_page.h"

class CVeltrixDlg : public kweave::ui::PropertyPage {
    Q_OBJECT

public:
    explicit CVeltrixDlg(QWidget* parent = nullptr);
};
