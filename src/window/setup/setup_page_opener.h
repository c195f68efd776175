// Opens the setup dialogs on the devices of the database, the way the scan
// page asks for them: the Tx or Rx setup page on one device, Setup Ip on the
// devices of a kind.
#pragma once

#include <string>

#include "task_host.h"

class QWidget;

namespace kweave::setup {

// Runs the setup page of deviceKind modally and, once it is showing,
// chooses the device with this MAC text in its device list, as the operator
// would, so the page loads it at once. host: see SetupPageBase.
void runSetupPage(QWidget* parent, int deviceKind, const std::string& mac, ui::TaskHost* host);

// Runs Setup Ip modally on the devices of deviceKind. host: see SetupIpDialog.
void runSetupIp(QWidget* parent, int deviceKind, ui::TaskHost* host);

}  // namespace kweave::setup
