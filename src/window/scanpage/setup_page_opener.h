// Runs the real Tx or Rx setup page on one device of the database.
#pragma once

#include <QString>

#include "device_row.h"

class QWidget;

namespace kweave::scanpage {

// Opens the page modally and, once it is showing, chooses the device with
// this MAC text in its device list, as the operator would, so the page
// loads it at once.
void openRealSetupPage(QWidget* parent, DeviceListKind kind, const QString& mac);

}  // namespace kweave::scanpage
