// The "Setup Ip" dialog: the IPv4 configuration of one device, chosen from
// the transmitters or the receivers the last scan found.
#pragma once

#include <cstdint>

#include "dialog.h"

class IPTV_SETUP_IP : public kweave::ui::Dialog {
    Q_OBJECT

public:
    explicit IPTV_SETUP_IP(QWidget* parent = nullptr);

    // 1 lists transmitters, 0 receivers; set by the opener before the run.
    void setDeviceKind(int32_t kind) { m_deviceKind = kind; }
    int32_t deviceKind() const { return m_deviceKind; }

private:
    int32_t m_deviceKind = 0;
};
