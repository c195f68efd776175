#include "upgrade_fixture.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>

#include "dialog_builder.h"
#include "resource_ids.h"
#include "upgrade_run.h"

namespace kweave::test {

ui::ModalResponder recordBox(std::vector<ShownBox>& boxes) {
    return [&boxes](QDialog& dialog) {
        ShownBox box{dialog.windowTitle(), QString(), QMessageBox::NoIcon};
        if (auto* message = qobject_cast<QMessageBox*>(&dialog)) {
            box.text = message->text();
            box.icon = message->icon();
        } else if (auto* label = ui::control<QLabel>(&dialog, res::IDC_OK_MESSAGE)) {
            box.text = label->text();
        }
        boxes.push_back(box);
        return int{res::IDOK};
    };
}

ui::ModalResponder chooseFile(const QString& path, QString* openedIn, QStringList* filters) {
    return [path, openedIn, filters](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        if (openedIn) *openedIn = files.directory().absolutePath();
        if (filters) *filters = files.nameFilters();
        if (path.isEmpty()) return int{res::IDCANCEL};
        files.selectFile(path);
        dialog.accept();            // QFileDialog::accept, through the public QDialog one
        return int{res::IDCANCEL};  // only used if the dialog refused the file
    };
}

std::vector<uint8_t> firmwareImage(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = 0x9E3779B9u * (seed + 1u);
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

void UpgradeFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    savedTiming_ = upgrade::upgradeTiming();
    upgrade::upgradeTiming().progressPollMs = 10;
    restartLan();
}

void UpgradeFixture::TearDown() {
    // An upload left behind must be done with the device link before it stops.
    EXPECT_TRUE(waitUntil([] { return core::runningUploads() == 0; }));
    host_.joinAll();
    lan_.reset();
    upgrade::upgradeTiming() = savedTiming_;
}

void UpgradeFixture::restartLan() {
    lan_.reset();
    lan_ = std::make_unique<LoopbackLan>(
        std::vector<sim::SimDevice>{testDevice(DeviceKindTx, "Lobby Tx", 2), testDevice(DeviceKindRx, "Lobby Rx", 3)});
}

QString UpgradeFixture::writeFile(const QString& name, const std::vector<uint8_t>& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

void UpgradeFixture::runUpgrade(upgrade::UpgradeDialogBase& dialog, int upgradeButtonId) {
    auto* button = ui::control<QPushButton>(&dialog, upgradeButtonId);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog.upgradeRunning() && core::runningUploads() == 0; }));
    // The dialog hears of the upload's end through its progress worker.
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
}

std::vector<int> UpgradeFixture::chunkTypes(int simIndex) {
    std::vector<int> types;
    for (const sim::RecordedRequest& request : sim().requests()) {
        if (request.overTcp && request.code == 37 && request.deviceIndex == simIndex && !request.payload.empty())
            types.push_back(request.payload[0]);
    }
    return types;
}

}  // namespace kweave::test
