// A scan page on a simulated LAN: the page shown offscreen, the device link
// on loopback against an in-process simulator, the mode file in a
// temporary folder.
#pragma once

#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "event_wait.h"
#include "loopback.h"
#include "scan_page.h"
#include "task_host.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kweave::test {

// One column of a list, row by row.
QStringList columnTexts(const QTableWidget& list, int column);

class ScanPageTest : public ::testing::Test {
protected:
    // The devices the simulator starts with; the default is two
    // transmitters and one receiver.
    virtual std::vector<sim::SimDevice> devices();

    // What the page is wired to; the default is the application's wiring:
    // the real setup dialogs and the fixture's task host.
    virtual scanpage::ScanPageWiring wiring();

    void SetUp() override;
    void TearDown() override;

    scanpage::ScanPage& page() { return *page_; }
    ui::TaskHost& host() { return host_; }
    sim::Simulator& sim() { return lan_->sim(); }
    std::string modeFile() const;

    QPushButton& button(int id);
    QTableWidget& txList();
    QTableWidget& rxList();
    QProgressBar& progress();
    QString groupTitle(int id);

    // Types the scan time, presses Start Scan and waits until discovery and
    // the progress ticks are over.
    void scan(const QString& seconds = QStringLiteral("1"));
    // Every progress position the bar took, in order.
    const std::vector<int>& progressSteps() const { return progressSteps_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<LoopbackLan> lan_;
    // Outlives the pages, and goes before the simulated LAN.
    ui::TaskHost host_;
    std::unique_ptr<scanpage::ScanPage> page_;
    std::vector<int> progressSteps_;
};

}  // namespace kweave::test
