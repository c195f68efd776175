// The "Setup Ip" dialog: the IPv4 configuration of one device, chosen from
// the transmitters or the receivers the last scan found. It reaches the
// device by MAC, so a device outside the PC's subnet can still be set.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "background_task.h"
#include "devicelink.h"
#include "dialog.h"
#include "task_host.h"
#include "work_state.h"

class QCheckBox;
class QPushButton;

namespace kweave::ui {
class DropDownCombo;
class Ipv4Field;
}  // namespace kweave::ui

namespace kweave::setup {

class SetupIpDialog : public ui::Dialog {
    Q_OBJECT

public:
    // host keeps a read the closed dialog leaves behind until it ends;
    // without one, the dialog waits for it when it is destroyed.
    explicit SetupIpDialog(QWidget* parent = nullptr, ui::TaskHost* host = nullptr);
    ~SetupIpDialog() override;

    // 1 lists transmitters, 0 receivers; set by the opener before the run.
    void setDeviceKind(int32_t kind) { m_deviceKind = kind; }
    int32_t deviceKind() const { return m_deviceKind; }

    // Control handlers.
    void onDeviceChosen();
    void onDhcpToggled();
    void onUpdateClicked();

    // Enter (the dialog's OK command) leaves the dialog open.
    void accept() override {}
    // While a device is read or an Update sends.
    bool working() const { return m_deviceTask.running() || m_work.active(); }

    // Closing ends a read after the exchange in flight. During an Update
    // the dialog stays until every command is through, so none is cut off
    // and a failure is still shown; then it closes.
    void reject() override;

protected:
    void onInitDialog() override;

private:
    struct LoadResult {
        int answered = 0;
        std::array<uint8_t, 12> config{};
        int dhcp = 0;
    };

    void loadDevice(int index);
    void showLoaded(int index, const QString& name, const LoadResult& loaded);
    void showUpdateMessage(const QStringList& failures);
    void showConfig();
    void setAddressFieldsEnabled(bool enabled);
    void readAddressFields(uint8_t config[12]) const;
    // Every address field holds four numbers of 0 to 255; if not, says
    // which and where, and puts the focus there.
    bool addressFieldsPass();
    // The configuration that would be sent is one a device can have; if
    // not, says which field is wrong and why.
    bool fixedAddressesPass(const uint8_t config[12]);
    // Asks before a change that restarts the device; true for OK.
    bool restartConfirmed(const uint8_t config[12], bool dhcpOn, const QString& name);
    void warn(const QString& text);
    void finishUpdate(const QStringList& failures);

    int32_t m_deviceKind = 0;
    DeviceArray m_deviceList;
    int32_t m_selIndex = 0;
    uint8_t m_ipConfig[12] = {};
    int32_t m_dhcpMode = 0;

    ui::DropDownCombo* m_Cmb_Device;
    ui::Ipv4Field* m_Ip_Address;
    ui::Ipv4Field* m_Ip_Netmask;
    ui::Ipv4Field* m_Ip_Gateway;
    QCheckBox* m_Chk_Dhcp;
    QPushButton* m_Btn_Update;

    // Closing was asked for while an Update was sending.
    bool m_closeAfterUpdate = false;
    bool m_updating = false;
    // Tells the Update's task to cut its wait after the restart short.
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);

    ui::TaskHost* m_host;
    WorkState m_work;
    // Last: destroyed first. A read of the device, or an Update.
    ui::BackgroundTask m_deviceTask{*this};
};

}  // namespace kweave::setup
