// How the application wires its pages to one another: the scan page opens
// the setup dialogs, and everything they leave behind goes to the task host.
#pragma once

#include "scan_page_wiring.h"
#include "task_host.h"

namespace kweave::app {

// The real setup page and Setup Ip for the scan page, with host for the
// work they and the page leave behind.
scanpage::ScanPageWiring scanPageWiring(ui::TaskHost& host);

}  // namespace kweave::app
