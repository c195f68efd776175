// The context menu of the scan page's device lists: a row's menu opens the
// Tx or Rx setup page on that row's device.
#pragma once

#include <QString>

#include <functional>

#include "device_row.h"

class QTableWidget;
class QWidget;

namespace kweave::scanpage {

// Opens the setup page of one device, named by its MAC text: the page finds
// it in its own copy of the device database, whose order may have changed
// since the row was clicked (a scan ending sorts the database).
using SetupPageOpener = std::function<void(QWidget* parent, DeviceListKind kind, const QString& mac)>;

// Replaces how the pages are opened (tests); an empty opener restores the
// real setup pages.
void setSetupPageOpener(SetupPageOpener opener);
void openSetupPage(QWidget* parent, DeviceListKind kind, const QString& mac);

// "Tx Setup Page…" or "Rx Setup Page…".
QString setupPageMenuText(DeviceListKind kind);

// Runs open (which shows a setup page modally) with whatever the caller
// needs done before and after it.
using AroundSetupPage = std::function<void(const std::function<void()>& open)>;

// Gives list a context menu on its rows with the setup page entry of kind.
// The entry is enabled only while available() holds and the row's device is
// in the database. The page is opened through around.
void installSetupPageMenu(QTableWidget& list, DeviceListKind kind, QWidget* parent,
                          std::function<bool()> available, AroundSetupPage around);

}  // namespace kweave::scanpage
