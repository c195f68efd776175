// The context menu of the scan page's device lists: a row's menu opens the
// Tx or Rx setup page on that row's device.
#pragma once

#include <QString>

#include <functional>

#include "device_row.h"

class QTableWidget;
class QWidget;

namespace kweave::scanpage {

// Opens the setup page of one device. deviceIndex is the device's index in
// the device database of its kind (the order the setup pages list it in).
using SetupPageOpener = std::function<void(QWidget* parent, DeviceListKind kind, int deviceIndex)>;

// Replaces how the pages are opened (tests); an empty opener restores the
// real setup pages.
void setSetupPageOpener(SetupPageOpener opener);
void openSetupPage(QWidget* parent, DeviceListKind kind, int deviceIndex);

// "Tx Setup Page…" or "Rx Setup Page…".
QString setupPageMenuText(DeviceListKind kind);

// Index in the database of kind of the device whose MAC text is mac; -1
// when it is not there (a row loaded from a mode, say). List rows keep
// their arrival order while the database is sorted, so rows are matched by
// MAC, never by position.
int databaseIndexOfMac(DeviceListKind kind, const QString& mac);

// Runs open (which shows a setup page modally) with whatever the caller
// needs done before and after it.
using AroundSetupPage = std::function<void(const std::function<void()>& open)>;

// Gives list a context menu on its rows with the setup page entry of kind.
// The entry is enabled only while available() holds and the row's device is
// in the database. The page is opened through around.
void installSetupPageMenu(QTableWidget& list, DeviceListKind kind, QWidget* parent,
                          std::function<bool()> available, AroundSetupPage around);

}  // namespace kweave::scanpage
