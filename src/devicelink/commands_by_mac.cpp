// Commands by MAC over the broadcast exchange; the payload starts with the
// target MAC, which command_ops lays out in front of the values.
#include "command_ops.h"

using namespace kweave::commands;

namespace {

// Here both families use the same codes, 80 to 100; only the family the target names differs.
Target tx(const uint8_t dest[4], const uint8_t mac[6]) { return byMac(Family::Tx, dest, mac); }
Target rx(const uint8_t dest[4], const uint8_t mac[6]) { return byMac(Family::Rx, dest, mac); }

// Address, netmask and gateway, 4 bytes each.
constexpr int kConfigSize = 12;
constexpr int kNameSize = 32;

}  // namespace

int IptvTxSetGroupId(const uint8_t d[4], int groupId, const uint8_t m[6]) {
    // The group ID goes out as two big-endian bytes: 300 becomes 01 2C.
    return set(tx(d, m), 80, Values().be16(groupId));
}
int IptvRxSetGroupId(const uint8_t d[4], int groupId, const uint8_t m[6]) {
    return set(rx(d, m), 80, Values().be16(groupId));
}
// The same big-endian layout is read back, with the same argument 1 as the one-byte queries below.
int IptvTxGetGroupId(const uint8_t d[4], uint16_t* out, const uint8_t m[6]) { return queryBe16(tx(d, m), 82, 1, out); }
int IptvRxGetGroupId(const uint8_t d[4], uint16_t* out, const uint8_t m[6]) { return queryBe16(rx(d, m), 82, 1, out); }
int IptvTxSetDeviceName(const uint8_t d[4], const uint8_t n[32], const uint8_t m[6]) {
    // Exactly 32 bytes are sent, padding included, so the caller's buffer must be a full 32-byte
    // field.
    return set(tx(d, m), 84, Values().bytes(n, kNameSize));
}
int IptvRxSetDeviceName(const uint8_t d[4], const uint8_t n[32], const uint8_t m[6]) {
    return set(rx(d, m), 84, Values().bytes(n, kNameSize));
}
int IptvTxGetDeviceName(const uint8_t d[4], uint8_t n[32], const uint8_t m[6]) {
    return queryBytes(tx(d, m), 86, 0, kNameSize, n);
}
int IptvRxGetDeviceName(const uint8_t d[4], uint8_t n[32], const uint8_t m[6]) {
    return queryBytes(rx(d, m), 86, 0, kNameSize, n);
}
int IptvTxSetDeviceId(const uint8_t d[4], int deviceId, const uint8_t m[6]) {
    // The device ID is sent as a single byte even though it is passed as an int.
    return set(tx(d, m), 88, Values().u8(deviceId));
}
int IptvRxSetDeviceId(const uint8_t d[4], int deviceId, const uint8_t m[6]) {
    return set(rx(d, m), 88, Values().u8(deviceId));
}
// The ID is read with queryByte, although the output is 16 bits wide.
int IptvTxGetDeviceId(const uint8_t d[4], uint16_t* out, const uint8_t m[6]) { return queryByte(tx(d, m), 90, 1, out); }
int IptvRxGetDeviceId(const uint8_t d[4], uint16_t* out, const uint8_t m[6]) { return queryByte(rx(d, m), 90, 1, out); }

int IptvRxSetIpAddress(const uint8_t d[4], const uint8_t c[12], const uint8_t m[6]) {
    return set(rx(d, m), 92, Values().bytes(c, kConfigSize));
}
int IptvRxGetIpAddress(const uint8_t d[4], uint8_t c[12], const uint8_t m[6]) {
    return queryStatusBytes(rx(d, m), 94, kConfigSize, c);
}
int IptvRxGetDhcpMode(const uint8_t d[4], int* out, const uint8_t m[6]) { return queryByte(rx(d, m), 96, 1, out); }
int IptvRxSetDhcpMode(const uint8_t d[4], int on, const uint8_t m[6]) { return set(rx(d, m), 98, Values().flag(on)); }
// Code 100 carries no values, so the payload holds only the target MAC.
int IptvRxReboot(const uint8_t d[4], const uint8_t m[6]) { return act(rx(d, m), 100); }
