// Choosing firmware files in the upgrade dialogs: the filters, what a
// cancelled or refused choice leaves, and where the file dialog opens.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "dialog_builder.h"
#include "resource_ids.h"
#include "rx_upgrade_dialog.h"
#include "tx_upgrade_dialog.h"
#include "upgrade_fixture.h"

using kweave::upgrade::RxUpgradeDialog;
using kweave::upgrade::TxUpgradeDialog;

namespace kweave::test {
namespace {

using namespace res;

struct RowCase {
    const char* name;
    std::function<std::unique_ptr<upgrade::UpgradeDialogBase>()> make;
    int pathEdit, browse, upgrade;
    const char* fileName;
    QStringList filters;
    std::function<QString(upgrade::UpgradeDialogBase&)> pathMember;
};

const QStringList kPkgFilters{"Tx FW Files (*.pkg)", "All Files (*)"};
const QStringList kBinFilters{"Encoder FW Files (*.bin)", "All Files (*)"};

const RowCase kRows[] = {
    {"tx", [] { return std::make_unique<TxUpgradeDialog>(); }, IDC_TX_UPGRADE_TX_PATH, IDC_TX_UPGRADE_TX_BROWSE,
     IDC_TX_UPGRADE_TX_START, "tx_fw.pkg", kPkgFilters,
     [](upgrade::UpgradeDialogBase& d) { return static_cast<TxUpgradeDialog&>(d).txFirmwarePath(); }},
    {"encoder", [] { return std::make_unique<TxUpgradeDialog>(); }, IDC_TX_UPGRADE_ENCODER_PATH,
     IDC_TX_UPGRADE_ENCODER_BROWSE, IDC_TX_UPGRADE_ENCODER_START, "encoder_fw.bin", kBinFilters,
     [](upgrade::UpgradeDialogBase& d) { return static_cast<TxUpgradeDialog&>(d).encoderFirmwarePath(); }},
    {"rx", [] { return std::make_unique<RxUpgradeDialog>(); }, IDC_RX_UPGRADE_PATH, IDC_RX_UPGRADE_BROWSE,
     IDC_RX_UPGRADE_START, "rx_fw.pkg", kPkgFilters,
     [](upgrade::UpgradeDialogBase& d) { return static_cast<RxUpgradeDialog&>(d).firmwarePath(); }},
};

class FileChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString writeFile(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("firmware");
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(FileChoiceTest, ChosenFileEnablesItsRowAndACancelledChoiceChangesNothing) {
    for (const RowCase& row : kRows) {
        SCOPED_TRACE(row.name);
        auto dialog = row.make();
        dialog->show();
        auto* edit = ui::control<QLineEdit>(dialog.get(), row.pathEdit);
        auto* browse = ui::control<QPushButton>(dialog.get(), row.browse);
        auto* upgrade = ui::control<QPushButton>(dialog.get(), row.upgrade);
        ASSERT_TRUE(edit && browse && upgrade);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_FALSE(upgrade->isEnabled());

        const QString path = writeFile(row.fileName);
        ui::ModalScript script;
        QStringList filters;
        script.then(chooseFile(QString(), nullptr, &filters)).then(chooseFile(path)).then(chooseFile(QString()));

        browse->click();
        EXPECT_EQ(filters, row.filters);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(row.pathMember(*dialog).isEmpty());
        EXPECT_FALSE(upgrade->isEnabled());

        browse->click();
        EXPECT_EQ(edit->text(), path);
        EXPECT_EQ(row.pathMember(*dialog), path);
        EXPECT_TRUE(upgrade->isEnabled());

        browse->click();
        EXPECT_EQ(edit->text(), path);
        EXPECT_EQ(row.pathMember(*dialog), path);
        EXPECT_TRUE(upgrade->isEnabled());
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ(script.unanswered(), 0);
    }
}

TEST_F(FileChoiceTest, TheFileDialogOpensInTheFolderOfTheLastChosenFile) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("a") && QDir(dir_.path()).mkpath("b"));
    const QString txPath = writeFile("a/tx_fw.pkg");
    const QString encoderPath = writeFile("b/encoder_fw.bin");
    TxUpgradeDialog dialog;
    dialog.show();
    ui::ModalScript script;
    QString second, third;
    script.then(chooseFile(txPath)).then(chooseFile(encoderPath, &second)).then(chooseFile(QString(), &third));
    ui::control<QPushButton>(&dialog, IDC_TX_UPGRADE_TX_BROWSE)->click();
    ui::control<QPushButton>(&dialog, IDC_TX_UPGRADE_ENCODER_BROWSE)->click();
    ui::control<QPushButton>(&dialog, IDC_TX_UPGRADE_TX_BROWSE)->click();
    EXPECT_EQ(second, dir_.filePath("a"));
    EXPECT_EQ(third, dir_.filePath("b"));
}

// Opening a socket fails for every user, root included.
class SocketFile {
public:
    explicit SocketFile(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::strncpy(address.sun_path, bytes.constData(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST_F(FileChoiceTest, AFileThatCannotBeReadIsRefusedAndTheRowKeepsItsFile) {
    const QString good = writeFile("tx_fw.pkg");
    const QString bad = dir_.filePath("fw.pkg");
    SocketFile socket(bad);
    ASSERT_TRUE(socket.bound());

    TxUpgradeDialog dialog;
    dialog.show();
    auto* edit = ui::control<QLineEdit>(&dialog, IDC_TX_UPGRADE_TX_PATH);
    auto* upgrade = ui::control<QPushButton>(&dialog, IDC_TX_UPGRADE_TX_START);
    auto* browse = ui::control<QPushButton>(&dialog, IDC_TX_UPGRADE_TX_BROWSE);
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(chooseFile(bad))
        .then(recordBox(boxes))
        .then(chooseFile(good))
        .then(chooseFile(bad))
        .then(recordBox(boxes));

    browse->click();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(upgrade->isEnabled());
    browse->click();
    browse->click();
    EXPECT_EQ(edit->text(), good);
    EXPECT_EQ(dialog.txFirmwarePath(), good);
    EXPECT_TRUE(upgrade->isEnabled());

    ASSERT_EQ(boxes.size(), 2u);
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.title, "warning");
        EXPECT_TRUE(box.text.contains(bad)) << box.text.toStdString();
    }
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace kweave::test
