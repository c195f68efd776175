// What the scan tasks change on the page. Every call runs on the GUI
// thread: the tasks reach the view only through what they post.
#pragma once

#include "device_row.h"

namespace kweave::scanpage {

using devicelist::DeviceListKind;
using devicelist::DeviceRowTexts;

class ScanView {
public:
    virtual ~ScanView() = default;

    virtual void setScanProgressRange(int maximum) = 0;
    virtual void setScanProgress(int position) = 0;
    virtual void insertScannedRow(DeviceListKind kind, int row, const DeviceRowTexts& texts) = 0;
    virtual void setScannedCount(DeviceListKind kind, int count) = 0;
    // Discovery is over: the buttons it locked may be used again.
    virtual void scanFinished() = 0;
};

}  // namespace kweave::scanpage
