#include "rx_settings.h"

#include "devicelink.h"

namespace kweave::setup {

void readRxSettings(const uint8_t address[4], RxSettings& s) {
    IptvRxGetDhcpModeByIp(address, &s.dhcpMode);
    IptvRxGetIpAddressByIp(address, s.ipConfig);
    IptvRxGetGroupIdByIp(address, &s.groupId);
    IptvRxGetBaudRate(address, &s.uartBaudRate);
    IptvRxGetScreenMode(address, &s.screenMode);
    IptvRxGetMacAddress(address, s.macAddress);
    IptvRxGetDeviceNameByIp(address, s.deviceName);
    IptvRxGetTxIpAddress(address, s.txDeviceIp);
    IptvRxGetOsdMode(address, &s.osdMode);
    IptvRxGetVersion(address, s.rxVersion);
    IptvRxGetStreamingMode(address, &s.streamingMode);
}

}  // namespace kweave::setup
