/*
 * Reads a receiver's settings by its IPv4 address into an RxSettings, one device-link call per
 * field.
 */
#include "rx_settings.h"

#include "device_work.h"
#include "devicelink.h"

namespace kweave::setup {

int readRxSettings(const uint8_t address[4], RxSettings& s, const std::function<bool()>& keepGoing) {
    // Each read writes its fields through the captured s. runReads gets the reads in this order
    // along with keepGoing, and its result is returned as it is.
    const std::function<int()> reads[] = {
        [&] { return IptvRxGetDhcpModeByIp(address, &s.dhcpMode); },
        [&] { return IptvRxGetIpAddressByIp(address, s.ipConfig); },
        [&] { return IptvRxGetGroupIdByIp(address, &s.groupId); },
        [&] { return IptvRxGetBaudRate(address, &s.uartBaudRate); },
        [&] { return IptvRxGetScreenMode(address, &s.screenMode); },
        [&] { return IptvRxGetMacAddress(address, s.macAddress); },
        [&] { return IptvRxGetDeviceNameByIp(address, s.deviceName); },
        [&] { return IptvRxGetTxIpAddress(address, s.txDeviceIp); },
        [&] { return IptvRxGetOsdMode(address, &s.osdMode); },
        [&] { return IptvRxGetVersion(address, s.rxVersion); },
        [&] { return IptvRxGetStreamingMode(address, &s.streamingMode); },
    };
    return runReads(reads, keepGoing);
}

}  // namespace kweave::setup
