/*
 * Runs a scan page offscreen against a loopback LAN whose simulated devices come from devices(),
 * with the page built from wiring() and its mode file kept in the temporary folder. SetUp builds
 * the LAN before the page and records every value the progress bar takes. scan() drives one whole
 * scan from the page's own controls and returns only once it has settled. TearDown reverses the
 * order: the page goes first, then the host's kept tasks are joined, and only then is the LAN
 * dropped. Controls are looked up by resource id through ui::control.
 */
#include "scan_page_harness.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>

#include "scan_seconds.h"
#include "dialog_builder.h"
#include "page_wiring.h"
#include "report_list.h"
#include "resource_ids.h"

namespace kweave::test {

QStringList columnTexts(const QTableWidget& list, int column) {
    QStringList texts;
    // Reads each row through ui::reportText, so a list with no rows gives an empty list.
    for (int row = 0; row < list.rowCount(); ++row) texts.append(ui::reportText(list, row, column));
    return texts;
}

std::vector<sim::SimDevice> ScanPageTest::devices() {
    return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
            testDevice(DeviceKindRx, "Rx One", 4, 1)};
}

scanpage::ScanPageWiring ScanPageTest::wiring() { return app::scanPageWiring(host_); }

void ScanPageTest::SetUp() {
    // The mode file lives in this folder, so a folder that could not be made stops the test before
    // the page exists.
    ASSERT_TRUE(dir_.isValid());
    lan_ = std::make_unique<LoopbackLan>(devices());
    page_ = std::make_unique<scanpage::ScanPage>(wiring(), modeFile());
    // Connected before show() so that no bar change is missed; valueChanged fires only on a real
    // change, so a bar already at 0 records nothing for a set to 0.
    QObject::connect(&progress(), &QProgressBar::valueChanged, [this](int value) { progressSteps_.push_back(value); });
    page_->show();
    QApplication::processEvents();
}

void ScanPageTest::TearDown() {
    // Destroying the page first lets a discovery still running be handed to the host, which the
    // next line then waits for.
    page_.reset();
    // No discovery of this test may reach the next test's device table.
    host_.joinAll();
    // The LAN goes last, after every task that could still talk to its simulator has ended.
    lan_.reset();
}

std::string ScanPageTest::modeFile() const { return dir_.filePath(QStringLiteral("XMLTEST.XML")).toStdString(); }

QPushButton& ScanPageTest::button(int id) { return *ui::control<QPushButton>(page_.get(), id); }
QTableWidget& ScanPageTest::txList() { return *ui::control<QTableWidget>(page_.get(), res::IDC_SCAN_TX_LIST); }
QTableWidget& ScanPageTest::rxList() { return *ui::control<QTableWidget>(page_.get(), res::IDC_SCAN_RX_LIST); }
QProgressBar& ScanPageTest::progress() { return *ui::control<QProgressBar>(page_.get(), res::IDC_SCAN_PROGRESS); }

QString ScanPageTest::groupTitle(int id) { return ui::control<QGroupBox>(page_.get(), id)->title(); }

// The steps are cleared before the click, so progressSteps() holds only this scan's positions.
void ScanPageTest::scan(const QString& seconds) {
    ui::control<QLineEdit>(page_.get(), res::IDC_SCAN_TIME)->setText(seconds);
    progressSteps_.clear();
    button(res::IDC_SCAN_START).click();
    // When scanSeconds gives no positive count, no closing 0 step can be counted on, so only the
    // re-enabled Start button is awaited.
    const bool positive = scanpage::scanSeconds(seconds) > 0;
    // The progress worker ends by putting the bar back to 0.
    ASSERT_TRUE(waitUntil([&] {
        return button(res::IDC_SCAN_START).isEnabled() &&
               (!positive || (!progressSteps_.empty() && progressSteps_.back() == 0));
    }));
}

}  // namespace kweave::test
