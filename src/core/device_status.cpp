#include "device_status.h"

#include <algorithm>

#include "setting_reads.h"

namespace kweave::core {

namespace {

// One status value through the settings table; false when it was not read.
bool readNumber(SettingId id, Family family, const uint8_t address[4], std::optional<int>& out) {
    SettingValues values;
    if (readSetting(id, family, address, values) != 0) return false;
    out = static_cast<int>(values[id].number);
    return true;
}

}  // namespace

SignalState readSignals(Family family, const uint8_t address[4], AfterSilence afterSilence) {
    SignalState signals;
    const bool stop = afterSilence == AfterSilence::Stop;
    if (!readNumber(SettingId::Link, family, address, signals.link) && stop) return signals;
    if (!readNumber(SettingId::VideoLock, family, address, signals.videoLock) && stop) return signals;
    readNumber(SettingId::Hdcp, family, address, signals.hdcp);
    return signals;
}

DeviceStatus readDeviceStatus(bool transmitter, const uint8_t address[4]) {
    const Family family = transmitter ? Family::Tx : Family::Rx;
    DeviceStatus status;
    static_cast<SignalState&>(status) = readSignals(family, address, AfterSilence::Stop);
    if (status.hdcp && !transmitter) {
        SettingValues values;
        if (readSetting(SettingId::TxIp, family, address, values) == 0) {
            std::array<uint8_t, 4> shown{};
            std::copy_n(values[SettingId::TxIp].bytes.begin(), shown.size(), shown.begin());
            status.txShown = shown;
        }
    }
    return status;
}

}  // namespace kweave::core
