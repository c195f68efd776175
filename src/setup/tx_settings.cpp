#include "tx_settings.h"

#include <cstring>

#include "devicelink.h"

namespace kweave::setup {

void readTxSettings(const uint8_t address[4], TxSettings& s) {
    IptvTxGetDeviceNameByIp(address, s.deviceName);
    IptvTxGetDhcpModeByIp(address, &s.dhcpMode);
    IptvTxGetIpAddressByIp(address, s.ipConfig);
    IptvTxGetGroupIdByIp(address, &s.groupId);
    IptvTxGetBaudRate(address, &s.uartBaudRate);
    IptvTxGetBitrate(address, TxStreamFullHd, &s.bitrateFullHd);
    IptvTxGetBitrate(address, TxStreamHd, &s.bitrateHd);
    IptvTxGetBitrate(address, TxStreamSd, &s.bitrateSd);
    IptvTxGetOutputPath(address, &s.outputPath);
    int downscale[2] = {s.downscaleFullHd, s.downscaleHd};
    if (IptvTxGetDownscale(address, downscale) == 0) {
        s.downscaleFullHd = downscale[0];
        s.downscaleHd = downscale[1];
    }
    IptvTxGetMacAddress(address, s.macAddress);
    uint8_t versions[64];
    if (IptvTxGetVersions(address, versions) == 0) {
        std::memcpy(s.txVersion, versions, 32);
        std::memcpy(s.encoderVersion, versions + 32, 32);
    }
    IptvTxGetStreamingMode(address, &s.streamingMode);
}

}  // namespace kweave::setup
