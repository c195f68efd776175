/*
 * Sends one by-MAC setting (name, group or id) as a broadcast, picking the Tx or Rx entry point
 * from the tx flag.
 */
#include "by_mac_send.h"

namespace kweave::cli {

// The all-ones IPv4 address, the limited broadcast, so the request reaches devices outside the
// PC's subnet.
const uint8_t kBroadcastDestination[4] = {255, 255, 255, 255};

int sendByMac(bool tx, MacField field, const uint8_t name[kDeviceNameSize], int number, const uint8_t mac[6]) {
    switch (field) {
        case MacField::Name:
            return tx ? IptvTxSetDeviceName(kBroadcastDestination, name, mac)
                      : IptvRxSetDeviceName(kBroadcastDestination, name, mac);
        case MacField::Group:
            return tx ? IptvTxSetGroupId(kBroadcastDestination, number, mac)
                      : IptvRxSetGroupId(kBroadcastDestination, number, mac);
        case MacField::Id:
            return tx ? IptvTxSetDeviceId(kBroadcastDestination, number, mac)
                      : IptvRxSetDeviceId(kBroadcastDestination, number, mac);
    }
    // Reached only for a value outside the enum.
    return -1;
}

}  // namespace kweave::cli
