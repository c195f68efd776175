// The upgrade dialogs shown offscreen against simulated devices on loopback,
// with firmware files in a temporary folder and a short progress period.
#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "event_wait.h"
#include "loopback.h"
#include "task_host.h"
#include "posted_text_history.h"
#include "modal.h"
#include "upgrade_dialog_base.h"
#include "upgrade_timing.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kweave::test {

// A message box or warning as the operator saw it.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Records the box it answers and presses OK.
ui::ModalResponder recordBox(std::vector<ShownBox>& boxes);

// Answers a file-open dialog with path (cancels when path is empty); notes
// the folder it opened in and its filters when asked to.
ui::ModalResponder chooseFile(const QString& path, QString* openedIn = nullptr, QStringList* filters = nullptr);

// Every text a label shows, also the ones replaced before a test looks: it
// notes the label before each change posted to the dialog is carried out.
class LabelTexts : public PostedTextHistory {
public:
    LabelTexts(QWidget& dialog, QLabel& label) : PostedTextHistory(dialog, [&label] { return label.text(); }) {}
};

// Deterministic image bytes.
std::vector<uint8_t> firmwareImage(size_t size, uint8_t seed);

// A Tx at 127.0.0.2 (simulator index 0) and an Rx at 127.0.0.3 (index 1).
class UpgradeFixture : public ::testing::Test {
protected:
    static constexpr int kTx = 0;
    static constexpr int kRx = 1;

    void SetUp() override;
    void TearDown() override;

    sim::Simulator& sim() { return lan_->sim(); }
    // A new simulated LAN with the devices as they were at the start.
    void restartLan();

    QString writeFile(const QString& name, const std::vector<uint8_t>& bytes);

    // The dialog as its opener makes it, with the fixture's task host,
    // targeting a simulated device, shown without a modal run.
    template <class D>
    std::unique_ptr<D> openDialog(int simIndex) {
        auto dialog = std::make_unique<D>(nullptr, &host_);
        const auto ip = sim().device(simIndex).ip;
        dialog->setTargetAddress(ip.data());
        dialog->show();
        return dialog;
    }

    // Clicks an upgrade button and waits until the operator has seen the
    // final box and the upload worker has returned.
    void runUpgrade(upgrade::UpgradeDialogBase& dialog, int upgradeButtonId);

    // Image type byte of every chunk the device received.
    std::vector<int> chunkTypes(int simIndex);

    ui::TaskHost& host() { return host_; }

    QTemporaryDir dir_;

private:
    std::unique_ptr<LoopbackLan> lan_;
    // Joined before the simulated LAN goes.
    ui::TaskHost host_;
    upgrade::UpgradeTiming savedTiming_;
};

}  // namespace kweave::test
