// The settings of one receiver as last read from it.
#pragma once

#include <cstdint>
#include <functional>

namespace kweave::setup {

struct RxSettings {
    uint8_t deviceName[32] = {};
    int32_t dhcpMode = 0;
    int32_t streamingMode = 0;
    uint8_t ipConfig[12] = {};  // address, netmask, gateway
    int32_t uartBaudRate = 0;
    int32_t screenMode = 0;
    int32_t osdMode = 0;
    uint16_t groupId = 0;
    uint8_t macAddress[6] = {};
    uint8_t txDeviceIp[4] = {};
    uint8_t rxVersion[32] = {};
};

// Reads every setting by IP, in a fixed order; a failed read leaves its
// field as it was. keepGoing is asked before each read; once it says no, the
// rest is left out. Returns how many reads the device answered.
int readRxSettings(const uint8_t address[4], RxSettings& settings, const std::function<bool()>& keepGoing = {});

}  // namespace kweave::setup
