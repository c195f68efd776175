// The Pre edit mode page shown offscreen, the device link on loopback
// against an in-process simulator, the mode file in a temporary folder, and
// answers for the dialogs the page opens.
#pragma once

#include <QDialog>
#include <QLabel>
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

#include "drop_down_choice.h"
#include "event_wait.h"
#include "file_contents.h"
#include "loopback.h"
#include "modal.h"
#include "mode_page.h"

using kweave::modes::ModePage;

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kweave::test {

enum Column { DeviceId = 0, Name = 1, Group = 2, Mac = 3 };

// One column of a list, row by row.
QStringList columnTexts(const QTableWidget& list, int column);
// Every cell, row by row, for comparing whole lists.
std::vector<QStringList> listRows(const QTableWidget& list);

// Clicks a visible cell of a list with the mouse.
void clickCell(QTableWidget& list, int row, int column);

// Every label text of a dialog, e.g. an OK or ConfirmDialog message.
QStringList labelTexts(const QDialog& dialog);

// Responders for the Save Mode dialog: type name (unless it is null) and
// press OK. Later dialogs (a confirmation) take the following responders.
ui::ModalResponder typeNameAndOk(const QString& name);
// Answer a message dialog with result after recording its texts in seen.
ui::ModalResponder answerMessage(int result, QStringList* seen = nullptr);

class ModePageTest : public ::testing::Test {
protected:
    // The devices the simulator starts with: two transmitters, two receivers.
    virtual std::vector<sim::SimDevice> devices();

    void SetUp() override;
    void TearDown() override;

    ModePage& page() { return *page_; }
    sim::Simulator& sim() { return lan_->sim(); }
    std::string modeFile() const;

    // Fills the device database the way a scan on the scan page does, then
    // forgets the discovery requests the simulator saw.
    void scanDevices();
    // The page becoming the active page of the sheet again.
    void reactivate();

    QTableWidget& txList();
    QTableWidget& rxList();
    QPushButton& saveButton();
    QPushButton& deleteButton();
    QString nameLabel();
    QStringList comboItems();
    QString comboSelection();  // empty when nothing is selected
    // Opens the Select Mode list, picks entry index and closes it.
    void selectMode(int index);

    // SAVE MODE answered with name (and with OK on a replacement question).
    void saveAs(const QString& name);

private:
    QTemporaryDir dir_;
    std::unique_ptr<LoopbackLan> lan_;
    std::unique_ptr<ModePage> page_;
};

}  // namespace kweave::test
