// What the scan page needs from the rest of the window: the dialogs it opens
// on devices and the host of work it leaves behind. The application wires
// the real ones; tests wire their own.
#pragma once

#include <QString>

#include <functional>

#include "device_row.h"
#include "task_host.h"

class QWidget;

namespace kweave::scanpage {

struct ScanPageWiring {
    // Keeps what the page cannot stop at once when it goes (a discovery, an
    // Update's exchange in flight); without one, the page waits for it.
    ui::TaskHost* host = nullptr;
    // Runs the setup page of the device with this MAC text, modally.
    std::function<void(QWidget* parent, devicelist::DeviceListKind kind, const QString& mac)> openSetupPage;
    // Runs Setup Ip on the devices of a kind, modally.
    std::function<void(QWidget* parent, devicelist::DeviceListKind kind)> openSetupIp;
};

}  // namespace kweave::scanpage
