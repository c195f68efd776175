/*
 * Gives the Tx and Rx tables a right-click menu whose single entry opens the setup page of the
 * clicked row's device, found in the database by the MAC in column 3. The opener lives in a
 * function-local static. setSetupPageOpener therefore replaces it for every later openSetupPage
 * call, and an empty opener falls back to openRealSetupPage.
 */
#include "setup_page_menu.h"

#include <QMenu>
#include <QTableWidget>

#include <cstring>
#include <utility>

#include "devicelink.h"
#include "report_list.h"
#include "setup_page_opener.h"

namespace kweave::scanpage {

namespace {

constexpr int kMacColumn = 3;

SetupPageOpener& currentOpener() {
    static SetupPageOpener opener;
    return opener;
}

int kindOf(DeviceListKind kind) { return kind == DeviceListKind::Tx ? DeviceKindTx : DeviceKindRx; }

}  // namespace

void setSetupPageOpener(SetupPageOpener opener) { currentOpener() = std::move(opener); }

void openSetupPage(QWidget* parent, DeviceListKind kind, int deviceIndex) {
    if (const SetupPageOpener& opener = currentOpener())
        opener(parent, kind, deviceIndex);
    else
        openRealSetupPage(parent, kind, deviceIndex);
}

QString setupPageMenuText(DeviceListKind kind) {
    return kind == DeviceListKind::Tx ? QStringLiteral("Tx Setup Page\u2026") : QStringLiteral("Rx Setup Page\u2026");
}

int databaseIndexOfMac(DeviceListKind kind, const QString& mac) {
    DeviceArray copy;
    // Each lookup fetches a fresh copy of the kind's database and frees it afterwards. The first
    // row whose MAC text matches wins; no match returns -1.
    IptvGetDeviceArray(kindOf(kind), &copy);
    int found = -1;
    for (int i = 0; i < copy.entryCount && found < 0; ++i) {
        if (macText(copy.items[i].mac) == mac)
            found = i;
    }
    IptvFreeDeviceArray(&copy);
    return found;
}

void installSetupPageMenu(QTableWidget& list, DeviceListKind kind, QWidget* parent,
                          std::function<bool()> available, AroundSetupPage around) {
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&list, &QWidget::customContextMenuRequested, parent,
                     [&list, kind, parent, available = std::move(available),
                      around = std::move(around)](const QPoint& pos) {
                         const int row = list.rowAt(pos.y());
                         if (row < 0)
                             return;
                         // While available() is false the database is not searched and index stays
                         // -1, so the entry appears disabled.
                         const int index =
                             available() ? databaseIndexOfMac(kind, ui::reportText(list, row, kMacColumn)) : -1;
                         QMenu menu(&list);
                         QAction* open = menu.addAction(setupPageMenuText(kind));
                         open->setEnabled(index >= 0);
                         // Returns when the menu is dismissed or another action is chosen. The
                         // repeated index check ensures a row without a database match never opens
                         // a page.
                         if (menu.exec(list.viewport()->mapToGlobal(pos)) != open || index < 0)
                             return;
                         const auto openPage = [parent, kind, index] { openSetupPage(parent, kind, index); };
                         // The around hook, when set, wraps the modal page so the caller can act
                         // before and after it; otherwise the page opens directly.
                         if (around)
                             around(openPage);
                         else
                             openPage();
                     });
}

}  // namespace kweave::scanpage
