#include "device_status.h"

#include "devicelink.h"

namespace kweave::core {

namespace {

using FlagRead = int (*)(const uint8_t address[4], int* value);

bool readFlag(FlagRead read, const uint8_t address[4], std::optional<int>& out) {
    int value = 0;
    if (read(address, &value) != 0) return false;
    out = value;
    return true;
}

}  // namespace

DeviceStatus readDeviceStatus(bool transmitter, const uint8_t address[4]) {
    DeviceStatus status;
    const bool read = readFlag(transmitter ? IptvTxGetLinkStatus : IptvRxGetLinkStatus, address, status.link) &&
                      readFlag(transmitter ? IptvTxGetVideoLock : IptvRxGetVideoLock, address, status.videoLock) &&
                      readFlag(transmitter ? IptvTxGetHdcpStatus : IptvRxGetHdcpStatus, address, status.hdcp);
    if (read && !transmitter) {
        std::array<uint8_t, 4> shown{};
        if (IptvRxGetTxIpAddress(address, shown.data()) == 0) status.txShown = shown;
    }
    return status;
}

}  // namespace kweave::core
