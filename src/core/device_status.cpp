/*
 * Reads a receiver's or transmitter's status settings by IP and packs them into a DeviceStatus.
 * readInOrder fills a ReadValues with the answers it got, stopping at the first silence. Each
 * field is then taken from it, so an unanswered value, and every value after it, stays empty.
 */
#include "device_status.h"

#include <algorithm>

#include "setting_reads.h"

namespace kweave::core {

namespace {

// What the setup pages' status shows, in the order it is read.
constexpr SettingId kStatus[] = {SettingId::Link, SettingId::VideoLock, SettingId::Hdcp, SettingId::TxIp};

// An unread setting gives nothing rather than 0, so complete() can tell an unread link from a down
// one.
std::optional<int> number(const ReadValues& read, SettingId id) {
    const SettingValue* value = read.find(id);
    if (value == nullptr) return std::nullopt;
    return static_cast<int>(value->number);
}

}  // namespace

DeviceStatus readDeviceStatus(bool transmitter, const uint8_t address[4]) {
    ReadValues read;
    readInOrder(transmitter ? Family::Tx : Family::Rx, address, kStatus, AfterSilence::Stop, read);
    DeviceStatus status;
    status.link = number(read, SettingId::Link);
    status.videoLock = number(read, SettingId::VideoLock);
    status.hdcp = number(read, SettingId::Hdcp);
    if (const SettingValue* shown = read.find(SettingId::TxIp)) {
        std::array<uint8_t, 4> address{};
        // The first four bytes of the read value become the shown transmitter's address.
        std::copy_n(shown->bytes.begin(), address.size(), address.begin());
        status.txShown = address;
    }
    return status;
}

}  // namespace kweave::core
