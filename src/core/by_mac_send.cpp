/*
 * Sends one by-MAC value through the Tx or Rx entry point for its field, always addressed to
 * kLimitedBroadcast.
 */
#include "by_mac_send.h"

#include "network_settings.h"

namespace kweave::core {

int sendByMac(bool tx, MacField field, const uint8_t name[kDeviceNameSize], int number, const uint8_t mac[6]) {
    const uint8_t* to = kLimitedBroadcast.data();
    switch (field) {
        case MacField::Name: return tx ? IptvTxSetDeviceName(to, name, mac) : IptvRxSetDeviceName(to, name, mac);
        case MacField::Group: return tx ? IptvTxSetGroupId(to, number, mac) : IptvRxSetGroupId(to, number, mac);
        case MacField::Id: return tx ? IptvTxSetDeviceId(to, number, mac) : IptvRxSetDeviceId(to, number, mac);
    }
    // Reached only for a field value outside the three listed.
    return -1;
}

}  // namespace kweave::core
