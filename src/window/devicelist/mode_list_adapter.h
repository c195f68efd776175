// A page's list control seen as a mode store list: the store reads and
// fills the widget's cells through it, in UTF-8.
#pragma once

#include <string>

#include "mode_device_list.h"

class QTableWidget;

namespace kweave::scanpage {

class ModeListAdapter : public fleet::ModeDeviceList {
public:
    explicit ModeListAdapter(QTableWidget& list) : list_(list) {}

    int rowCount() const override;
    int columnCount() const override;
    std::string cellText(int row, int col) const override;
    void appendRow(const std::string& col0) override;
    void setCellText(int row, int col, const std::string& text) override;

private:
    QTableWidget& list_;
};

}  // namespace kweave::scanpage
