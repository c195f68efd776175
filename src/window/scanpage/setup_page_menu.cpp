/*
 * Gives a device list a right-click menu with one setup-page entry for the clicked row. The lambda
 * is bound to owner, so the connection ends when owner is destroyed.
 */
#include "setup_page_menu.h"

#include <QMenu>
#include <QTableWidget>

#include <utility>

#include "device_lookup.h"
#include "devicelink.h"
#include "editable_device_list.h"
#include "report_list.h"

namespace kweave::scanpage {

QString setupPageMenuText(DeviceListKind kind) {
    return kind == DeviceListKind::Tx ? QStringLiteral("Tx Setup Page\u2026") : QStringLiteral("Rx Setup Page\u2026");
}

void installSetupPageMenu(QTableWidget& list, DeviceListKind kind, QObject* owner, std::function<bool()> available,
                          std::function<void(const QString& mac)> open) {
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&list, &QWidget::customContextMenuRequested, owner,
                     [&list, kind, available = std::move(available), open = std::move(open)](const QPoint& pos) {
                         // rowAt returns -1 below the last row, so clicking empty space shows no
                         // menu.
                         const int row = list.rowAt(pos.y());
                         if (row < 0) return;
                         // A row loaded from a mode may name a device the
                         // database does not hold: nothing to open then.
                         const QString mac = ui::reportText(list, row, devicelist::kMacColumn);
                         // The device is looked up by the row's MAC text at click time, so a row
                         // whose device has since left the database shows a disabled entry.
                         const bool known = available() && core::tableIndexOfMacText(devicelist::deviceKindOf(kind),
                                                                                     mac.toStdString()) >= 0;
                         QMenu menu(&list);
                         QAction* chosen = menu.addAction(setupPageMenuText(kind));
                         chosen->setEnabled(known);
                         // exec returns nullptr when the menu is dismissed, which also ends here.
                         if (menu.exec(list.viewport()->mapToGlobal(pos)) != chosen || !known) return;
                         if (open) open(mac);
                     });
}

}  // namespace kweave::scanpage
