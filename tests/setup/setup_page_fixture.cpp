/*
 * Helpers and a gtest fixture for driving a setup page against a simulated LAN. SetUp saves and
 * shortens the page timing, starts a loopback LAN holding the fixture's devices, clears both
 * device arrays and scans them again. open then takes ownership of a page and shows it. The free
 * functions filter the simulator's recorded TCP requests by code, and the input helpers act as the
 * operator would; select and press also wait until the page's worker is idle. TearDown destroys
 * the page, then the LAN, then restores the saved timing.
 */
#include "setup_page_fixture.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <set>

namespace kweave::test {

// Requests whose overTcp is false are skipped, and the rest keep the simulator's recording order.
std::vector<std::vector<uint8_t>> payloadsOf(const sim::Simulator& sim, int code) {
    std::vector<std::vector<uint8_t>> payloads;
    for (const sim::RecordedRequest& request : sim.requests()) {
        if (request.overTcp && request.code == code) payloads.push_back(request.payload);
    }
    return payloads;
}

std::vector<int> nonStatusCodes(const sim::Simulator& sim, bool receiver) {
    std::set<int> status{13, 15, 17};
    // A receiver also leaves out 263, so the result holds only the requests a test caused.
    if (receiver) status.insert(263);
    std::vector<int> codes;
    for (const sim::RecordedRequest& request : sim.requests()) {
        if (request.overTcp && !status.count(request.code)) codes.push_back(request.code);
    }
    return codes;
}

std::vector<int> setCodes(const sim::Simulator& sim, bool receiver) {
    // The two kinds share most set codes; a receiver has 265 where a transmitter has 261 and 263.
    const std::set<int> sets = receiver ? std::set<int>{1, 3, 5, 7, 9, 29, 47, 257, 265}
                                        : std::set<int>{1, 3, 5, 7, 9, 29, 47, 257, 261, 263};
    std::vector<int> codes;
    for (const sim::RecordedRequest& request : sim.requests()) {
        if (request.overTcp && sets.count(request.code)) codes.push_back(request.code);
    }
    return codes;
}

void typeKeys(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        // Key_unknown with the character as its text makes the widget insert exactly that
        // character, whatever it is; each press is followed by its release.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

void choose(QWidget& page, int comboId, int index) {
    auto* combo = ui::control<QComboBox>(&page, comboId);
    combo->setCurrentIndex(index);
    // setCurrentIndex alone never emits activated, which Qt sends only on user interaction, so it
    // is emitted by hand.
    emit combo->activated(index);
}

QString dialogText(QDialog& dialog) {
    QString text = dialog.windowTitle();
    for (QLabel* label : dialog.findChildren<QLabel*>()) text += u'|' + label->text();
    return text;
}

std::vector<sim::SimDevice> SetupPageFixture::devices() {
    return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
            testDevice(DeviceKindRx, "Rx One", 4, 1)};
}

void SetupPageFixture::SetUp() {
    savedTiming_ = setup::setupTiming();
    // The long link wait keeps a factory reset from giving up unless a test lowers it.
    setup::setupTiming() = {.statusPollMs = 30, .countdownStepMs = 20, .factoryResetLinkWaitMs = 120000};
    lan_ = std::make_unique<LoopbackLan>(devices());
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
    ASSERT_EQ(IptvScanDevices(2, 300), 0);
}

void SetupPageFixture::TearDown() {
    // The page is destroyed before the LAN it was loaded from.
    page_.reset();
    lan_.reset();
    setup::setupTiming() = savedTiming_;
}

void SetupPageFixture::open(setup::SetupPageBase* page) {
    // Deletes any page opened before; a null page leaves none open.
    page_.reset(page);
    if (!page) return;
    page_->setDeviceIndex(0);
    page_->show();
    QApplication::processEvents();
}

int SetupPageFixture::simIndexOf(const char* name) const {
    for (int i = 0; i < lan_->sim().deviceCount(); ++i) {
        if (lan_->sim().device(i).name == name) return i;
    }
    return -1;
}

void SetupPageFixture::select(int comboId, int index) {
    auto& combo = ctl<QComboBox>(comboId);
    combo.setCurrentIndex(index);
    emit combo.activated(index);
    waitForWork();
}

void SetupPageFixture::press(int buttonId) {
    ctl<QPushButton>(buttonId).click();
    waitForWork();
}

void SetupPageFixture::waitForWork() {
    // EXPECT rather than ASSERT: a page stuck working fails the test but lets it go on.
    EXPECT_TRUE(waitUntil([this] { return !page_->working(); }));
}

void SetupPageFixture::changeDevice(int simIndex, const std::function<void(sim::SimDevice&)>& change) {
    // Copied, changed and written back in one setDevice call, so the simulator never holds a
    // half-made change.
    sim::SimDevice device = sim().device(simIndex);
    change(device);
    sim().setDevice(simIndex, device);
}

void SetupPageFixture::closePage() {
    page_->reject();
    EXPECT_FALSE(page_->isVisible());
}

}  // namespace kweave::test
