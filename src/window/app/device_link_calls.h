// The device link operations the start-up makes, as replaceable calls, so a
// test can watch their order without opening the production ports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kweave::app {

struct DeviceLinkCalls {
    std::function<int(const uint8_t localIp[4])> netInitWithIp;
    std::function<int()> netInit;
    std::function<void(int reassemblyTimeoutMs)> initReplyParsers;
    std::function<void()> initDeviceInfoDb;
    std::function<void(uint8_t out[4])> getLocalIp;
    std::function<void()> netDeinit;
    // The reply ports that could not be opened, e.g. "TCP port 9001".
    std::function<std::vector<std::string>()> closedReplyPorts;
    // Why the scans cannot be sent (no adapter has the address the link
    // sends from); empty when they can.
    std::function<std::string()> sendingProblem;
};

// The real device link.
DeviceLinkCalls realDeviceLinkCalls();

}  // namespace kweave::app
