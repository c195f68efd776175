#include "setup_page_menu.h"

#include <QMenu>
#include <QTableWidget>

#include <utility>

#include "device_lookup.h"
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

void openSetupPage(QWidget* parent, DeviceListKind kind, const QString& mac) {
    if (const SetupPageOpener& opener = currentOpener())
        opener(parent, kind, mac);
    else
        openRealSetupPage(parent, kind, mac);
}

QString setupPageMenuText(DeviceListKind kind) {
    return kind == DeviceListKind::Tx ? QStringLiteral("Tx Setup Page\u2026") : QStringLiteral("Rx Setup Page\u2026");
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
                         // A row loaded from a mode may name a device the
                         // database does not hold: nothing to open then.
                         const QString mac = ui::reportText(list, row, kMacColumn);
                         const bool known =
                             available() && core::tableIndexOfMacText(kindOf(kind), mac.toStdString()) >= 0;
                         QMenu menu(&list);
                         QAction* open = menu.addAction(setupPageMenuText(kind));
                         open->setEnabled(known);
                         if (menu.exec(list.viewport()->mapToGlobal(pos)) != open || !known)
                             return;
                         const auto openPage = [parent, kind, mac] { openSetupPage(parent, kind, mac); };
                         if (around)
                             around(openPage);
                         else
                             openPage();
                     });
}

}  // namespace kweave::scanpage
