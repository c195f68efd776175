// The "Pre edit mode" page: the sheet's second page, where routing presets
// (modes) are composed, saved and deleted.
#pragma once

#include "property_page.h"

class CVeltrixDlg_MODE : public kweave::ui::PropertyPage {
    Q_OBJECT

public:
    explicit CVeltrixDlg_MODE(QWidget* parent = nullptr);
};
