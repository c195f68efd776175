/*
 * Builds the scan page's wiring: each opener turns the list kind into the link's device kind and
 * hands the same task host to the setup dialog.
 */
#include "page_wiring.h"

#include "setup_page_opener.h"

namespace kweave::app {

scanpage::ScanPageWiring scanPageWiring(ui::TaskHost& host) {
    scanpage::ScanPageWiring wiring;
    wiring.host = &host;
    // Both lambdas hold host by reference, so the TaskHost must outlive every call; run keeps it
    // alive until after the sheet has closed.
    wiring.openSetupPage = [&host](QWidget* parent, devicelist::DeviceListKind kind, const QString& mac) {
        setup::runSetupPage(parent, devicelist::deviceKindOf(kind), mac.toStdString(), &host);
    };
    wiring.openSetupIp = [&host](QWidget* parent, devicelist::DeviceListKind kind) {
        setup::runSetupIp(parent, devicelist::deviceKindOf(kind), &host);
    };
    return wiring;
}

}  // namespace kweave::app
