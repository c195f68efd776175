// The application: starts the device link on the chosen local address, runs
// the property sheet with its two pages as the program's window, and stops
// the device link when the sheet is closed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "adapter_list.h"
#include "device_link_calls.h"

class MainSheet;
class QWidget;

class ControlCenterApp {
public:
    struct Environment {
        kweave::app::DeviceLinkCalls link = kweave::app::realDeviceLinkCalls();
        std::function<std::optional<kweave::app::AdapterList>()> adapters = kweave::app::listAdapters;
        // An announced address from the loopback override; it wins over the
        // adapter choice and the host name.
        std::optional<std::array<uint8_t, 4>> overrideIp;
    };

    ControlCenterApp();
    explicit ControlCenterApp(Environment environment);

    // Runs the whole program; returns false once the sheet has closed, so
    // the caller ends the process.
    bool InitInstance();

    // The sheet while it runs, else nullptr.
    MainSheet* mainWindow() const { return m_pMainWnd; }

private:
    // 0 when both reply ports are open.
    int startDeviceLink();
    void warnPortsTaken(QWidget* parent);

    Environment m_env;
    MainSheet* m_pMainWnd = nullptr;
};
