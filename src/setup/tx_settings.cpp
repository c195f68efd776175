/*
 * Reads every setting of one transmitter into a TxSettings, one device call per field in a fixed
 * order. Each read is a lambda that returns the call's result code, and runReads works through the
 * list under keepGoing and gives back what readTxSettings returns. The downscale and version reads
 * write into s only when their call returns 0, so after a failure those fields keep the values s
 * held on entry.
 */
#include "tx_settings.h"

#include <cstring>

#include "device_work.h"
#include "devicelink.h"

namespace kweave::setup {

int readTxSettings(const uint8_t address[4], TxSettings& s, const std::function<bool()>& keepGoing) {
    const std::function<int()> reads[] = {
        [&] { return IptvTxGetDeviceNameByIp(address, s.deviceName); },
        [&] { return IptvTxGetDhcpModeByIp(address, &s.dhcpMode); },
        [&] { return IptvTxGetIpAddressByIp(address, s.ipConfig); },
        [&] { return IptvTxGetGroupIdByIp(address, &s.groupId); },
        [&] { return IptvTxGetBaudRate(address, &s.uartBaudRate); },
        [&] { return IptvTxGetBitrate(address, TxStreamFullHd, &s.bitrateFullHd); },
        [&] { return IptvTxGetBitrate(address, TxStreamHd, &s.bitrateHd); },
        [&] { return IptvTxGetBitrate(address, TxStreamSd, &s.bitrateSd); },
        [&] { return IptvTxGetOutputPath(address, &s.outputPath); },
        [&] {
            // Seeded with the values already in s, and copied back only when the call reports 0.
            int downscale[2] = {s.downscaleFullHd, s.downscaleHd};
            const int result = IptvTxGetDownscale(address, downscale);
            if (result == 0) {
                s.downscaleFullHd = downscale[0];
                s.downscaleHd = downscale[1];
            }
            return result;
        },
        [&] { return IptvTxGetMacAddress(address, s.macAddress); },
        [&] {
            // One 64-byte reply holds both version strings: bytes 0–31 become txVersion and bytes
            // 32–63 encoderVersion.
            uint8_t versions[64];
            const int result = IptvTxGetVersions(address, versions);
            if (result == 0) {
                std::memcpy(s.txVersion, versions, 32);
                std::memcpy(s.encoderVersion, versions + 32, 32);
            }
            return result;
        },
        [&] { return IptvTxGetStreamingMode(address, &s.streamingMode); },
    };
    return runReads(reads, keepGoing);
}

}  // namespace kweave::setup
