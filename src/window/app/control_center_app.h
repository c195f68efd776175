// The application: starts the device link on the chosen local address, runs
// the property sheet with its two pages as the program's window, and, once
// the sheet has closed and the work its pages left behind has ended, stops
// the device link.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adapter_list.h"
#include "device_link_calls.h"

class QWidget;

namespace kweave::app {

class MainSheet;

class ControlCenterApp {
public:
    struct Environment {
        DeviceLinkCalls link = realDeviceLinkCalls();
        std::function<std::optional<AdapterList>()> adapters = listAdapters;
        // An announced address from the loopback override; it wins over the
        // adapter choice and the host name.
        std::optional<std::array<uint8_t, 4>> overrideIp;
    };

    ControlCenterApp();
    explicit ControlCenterApp(Environment environment);

    // Runs the whole program; returns once the sheet has closed and the
    // device link is down, so the caller ends the process.
    void run();

    // The sheet while it runs, else nullptr.
    MainSheet* mainWindow() const { return m_sheet; }

private:
    // 0 when both reply ports are open.
    int startDeviceLink();
    void warnPortsTaken(QWidget* parent);
    void warnNothingSent(QWidget* parent, const std::string& problem);

    Environment m_env;
    MainSheet* m_sheet = nullptr;
};

}  // namespace kweave::app
