// Writes a PNG of one page or dialog, rendered offscreen: the real classes
// where the application has them, otherwise the dialog built from its
// template. No device link is started, so nothing is sent anywhere.
//
//   kweave-screenshot <name> <out.png>
//   kweave-screenshot --list
#include <QApplication>
#include <QImage>
#include <QTabWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control_classes.h"
#include "devicelink.h"
#include "dialog.h"
#include "grab.h"
#include "main_sheet.h"
#include "name_dialog.h"
#include "notice_dialog.h"
#include "confirm_dialog.h"
#include "resource_ids.h"
#include "rx_upgrade_dialog.h"
#include "save_mode_name.h"
#include "tx_upgrade_dialog.h"
#include "scan_page.h"
#include "mode_page.h"

using kweave::app::MainSheet;
using kweave::dialogs::ConfirmDialog;
using kweave::dialogs::NameDialog;
using kweave::dialogs::NoticeDialog;
using kweave::modes::ModePage;
using kweave::scanpage::ScanPage;
using kweave::upgrade::RxUpgradeDialog;
using kweave::upgrade::TxUpgradeDialog;

namespace {

namespace res = kweave::res;

// A shown top-level widget together with whatever it needs to stay alive.
struct Shot {
    std::vector<std::unique_ptr<QWidget>> keep;  // destroyed last to first
    // Points at one of the widgets in keep; this is the widget that is shown and grabbed.
    QWidget* window = nullptr;
};

// currentTab indexes the tabs in the order the pages are added: 0 puts the scan page in front, 1
// the mode page.
Shot sheetShot(int currentTab) {
    Shot shot;
    auto scanPage = std::make_unique<ScanPage>();
    auto modePage = std::make_unique<ModePage>();
    auto sheet = std::make_unique<MainSheet>(QStringLiteral("Savrex K-Weave Control center"));
    sheet->addPage(*scanPage);
    sheet->addPage(*modePage);
    sheet->tabs().setCurrentIndex(currentTab);
    shot.window = sheet.get();
    shot.keep.push_back(std::move(scanPage));
    shot.keep.push_back(std::move(modePage));
    // The sheet goes in after its pages, so popping from the back destroys the sheet while the
    // pages it shows still exist.
    shot.keep.push_back(std::move(sheet));
    return shot;
}

// D needs a default constructor, setCaption and setMessage; NoticeDialog and ConfirmDialog are
// used with fixed sample text.
template <class D>
Shot messageShot(const char* message) {
    auto dialog = std::make_unique<D>();
    dialog->setCaption(QStringLiteral("warning"));
    dialog->setMessage(QString::fromUtf8(message));
    Shot shot;
    shot.window = dialog.get();
    shot.keep.push_back(std::move(dialog));
    return shot;
}

// change-name and save-mode both use this: the form chooses which variant of NameDialog is built,
// and name fills its field.
Shot nameShot(const kweave::dialogs::NameForm& form, const char* name) {
    auto dialog = std::make_unique<NameDialog>(form);
    dialog->setName(QString::fromUtf8(name));
    Shot shot;
    shot.window = dialog.get();
    shot.keep.push_back(std::move(dialog));
    return shot;
}

template <class D>
Shot dialogShot() {
    auto dialog = std::make_unique<D>();
    Shot shot;
    shot.window = dialog.get();
    shot.keep.push_back(std::move(dialog));
    return shot;
}

// Dialogs without a class of their own are built by kweave::ui::Dialog from their resource id.
Shot templateShot(int dialogId) {
    auto dialog = std::make_unique<kweave::ui::Dialog>(dialogId);
    Shot shot;
    shot.window = dialog.get();
    shot.keep.push_back(std::move(dialog));
    return shot;
}

// name is the command-line word, what is the --list description, and make builds fresh widgets on
// each call.
struct Entry {
    const char* name;
    const char* what;
    std::function<Shot()> make;
};

// Built once, on the first call; this order is the --list order, and sheet and scan-page build the
// same shot.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> all{
        {"sheet", "the main window with the Device Scan Page in front", [] { return sheetShot(0); }},
        {"scan-page", "the same as sheet", [] { return sheetShot(0); }},
        {"mode-page", "the main window with the Pre edit mode page in front", [] { return sheetShot(1); }},
        {"ok", "the one-button message dialog", [] { return messageShot<NoticeDialog>("name is null!!!!!"); }},
        {"okcancle", "the confirmation dialog",
         [] { return messageShot<ConfirmDialog>("are you sure delete Evening"); }},
        {"change-name", "the Change Name dialog",
         [] { return nameShot(kweave::dialogs::kChangeNameForm, "Lobby TV"); }},
        {"tx-setup", "Tx setup page (template)", [] { return templateShot(res::IDD_TX_SETUP); }},
        {"rx-setup", "Rx setup page (template)", [] { return templateShot(res::IDD_RX_SETUP); }},
        {"tx-upgrade", "the Tx upgrade dialog", dialogShot<TxUpgradeDialog>},
        {"rx-upgrade", "the Rx upgrade dialog", dialogShot<RxUpgradeDialog>},
        {"save-mode", "the Save Mode dialog", [] { return nameShot(kweave::modes::kSaveModeNameForm, "NEW_MODE"); }},
        {"setup-ip", "Setup Ip dialog (template)", [] { return templateShot(res::IDD_SETUP_IP); }},
    };
    return all;
}

// Linear search by exact, case-sensitive comparison; returns nullptr when no entry matches.
const Entry* findEntry(const char* name) {
    for (const Entry& entry : entries())
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

int usage() {
    std::fprintf(stderr, "usage: kweave-screenshot <name> <out.png> | --list\n");
    return 2;
}

// Shows the window and processes events so layout and pending paints finish before the grab. A
// null image or a failed save gives exit 1.
int writeShot(const Entry& entry, const char* path) {
    Shot shot = entry.make();
    shot.window->show();
    QApplication::processEvents();
    const QImage image = kweave::ui::grabDialog(*shot.window);
    shot.window->hide();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "kweave-screenshot: cannot write %s\n", path);
        return 1;
    }
    while (!shot.keep.empty()) shot.keep.pop_back();
    return 0;
}

}  // namespace

// --list and the name check run before any QApplication exists, so a bad name fails without
// starting Qt.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Entry& entry : entries()) std::printf("%-12s %s\n", entry.name, entry.what);
        return 0;
    }
    if (argc != 3) return usage();
    const Entry* entry = findEntry(argv[1]);
    if (entry == nullptr) {
        std::fprintf(stderr, "kweave-screenshot: no page or dialog named %s (see --list)\n", argv[1]);
        return 2;
    }
    // Must be set before QApplication is constructed, because the platform is chosen then;
    // offscreen renders without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kweave::dialogs::registerControlClasses();
    IptvInitDeviceInfoDb();
    // Exit code is writeShot's: 0 when the PNG was written, 1 otherwise.
    return writeShot(*entry, argv[2]);
}
