// The context menu of the scan page's device lists: a row's menu opens the
// Tx or Rx setup page on that row's device.
#pragma once

#include <QString>

#include <functional>

#include "device_row.h"

class QTableWidget;
class QWidget;

namespace kweave::scanpage {

using devicelist::DeviceListKind;

// "Tx Setup Page…" or "Rx Setup Page…".
QString setupPageMenuText(DeviceListKind kind);

// Gives list a context menu on its rows with the setup page entry of kind.
// The entry is enabled only while available() holds and the row's device is
// in the database; choosing it calls open with the row's MAC text (the page
// finds the device by it in its own copy of the database, whose order may
// have changed since the click). The menu belongs to owner.
void installSetupPageMenu(QTableWidget& list, DeviceListKind kind, QObject* owner, std::function<bool()> available,
                          std::function<void(const QString& mac)> open);

}  // namespace kweave::scanpage
