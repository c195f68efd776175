// Runs the real Tx or Rx setup page on one device of the database.
#pragma once

#include "device_row.h"

class QWidget;

namespace kweave::scanpage {

// Opens the page modally and, once it is showing, chooses the device at
// deviceIndex in its device list, as the operator would, so the page loads
// it at once.
void openRealSetupPage(QWidget* parent, DeviceListKind kind, int deviceIndex);

}  // namespace kweave::scanpage
