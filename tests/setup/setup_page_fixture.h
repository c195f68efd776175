// A setup page on a simulated LAN: the devices found by a loopback scan,
// the page shown offscreen with shortened worker waits.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "dialog_builder.h"
#include "event_wait.h"
#include "loopback.h"
#include "posted_text_history.h"
#include "setup_page_base.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kweave::test {

// Payloads of the TCP requests with a code, in order.
std::vector<std::vector<uint8_t>> payloadsOf(const sim::Simulator& sim, int code);
// Codes of the TCP requests, leaving out the status polls (for a receiver
// they include its transmitter address).
std::vector<int> nonStatusCodes(const sim::Simulator& sim, bool receiver);
// Codes of the TCP requests that set a value on the device, in order.
std::vector<int> setCodes(const sim::Simulator& sim, bool receiver);

// Types text into a widget key by key, any characters (as a keyboard
// layout or an input method delivers them).
void typeKeys(QWidget& widget, const QString& text);
// Chooses an entry of a list the way the operator does.
void choose(QWidget& page, int comboId, int index);
// The caption and the texts of a dialog's labels, for a modal responder.
QString dialogText(QDialog& dialog);

// Records every text a button shows, including the ones that a worker
// posts in quick succession.
class ButtonTexts : public PostedTextHistory {
public:
    ButtonTexts(QWidget& page, QPushButton& button) : PostedTextHistory(page, [&button] { return button.text(); }) {}
};

class SetupPageFixture : public ::testing::Test {
protected:
    // Two transmitters (groups 1 and 2) and one receiver (group 1).
    virtual std::vector<sim::SimDevice> devices();

    void SetUp() override;
    void TearDown() override;

    // Opens the page as its opener would, minus the modal run.
    void open(setup::SetupPageBase* page);
    setup::SetupPageBase& page() { return *page_; }
    sim::Simulator& sim() { return lan_->sim(); }
    int simIndexOf(const char* name) const;

    template <class W>
    W& ctl(int id) {
        W* widget = ui::control<W>(page_.get(), id);
        EXPECT_NE(widget, nullptr) << id;
        return *widget;
    }
    QString text(int id) { return ctl<QLabel>(id).text(); }
    // Chooses entry index in the device combo the way the operator does.
    void select(int comboId, int index);
    // Presses a button that starts device work and waits until it ended.
    void press(int buttonId);
    void waitForWork();
    void changeDevice(int simIndex, const std::function<void(sim::SimDevice&)>& change);
    void closePage();

private:
    std::unique_ptr<LoopbackLan> lan_;
    std::unique_ptr<setup::SetupPageBase> page_;
    setup::SetupTiming savedTiming_;
};

}  // namespace kweave::test
