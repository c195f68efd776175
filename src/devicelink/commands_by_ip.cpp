// Commands by IP with the same meaning for transmitters and receivers: one
// line per operation over the shapes in command_ops.h.
#include "command_ops.h"

using namespace kweave::commands;

namespace {

// The family picks the transmitter or receiver exchange; codes and layouts are the same for both.
Target tx(const uint8_t address[4]) { return byIp(Family::Tx, address); }
Target rx(const uint8_t address[4]) { return byIp(Family::Rx, address); }

// The IP configuration: address, netmask and gateway, four bytes each.
constexpr int kConfigSize = 12;
// The device name field; a full name fills it with no terminating zero.
constexpr int kNameSize = 32;
constexpr int kBlockSize = 16;
// The 12-byte block is read at that size only, from offset 0.
constexpr int kShortBlockSize = 12;

}  // namespace

// flag sends 1 only when on is exactly 1, so on = 2 sends 0 and turns DHCP off.
int IptvTxSetDhcpModeByIp(const uint8_t a[4], int on) { return set(tx(a), 1, Values().flag(on)); }
int IptvRxSetDhcpModeByIp(const uint8_t a[4], int on) { return set(rx(a), 1, Values().flag(on)); }
int IptvTxSetIpAddressByIp(const uint8_t a[4], const uint8_t c[12]) {
    // A null configuration pointer makes Values overflow, so run returns -1 and nothing is sent.
    return set(tx(a), 3, Values().bytes(c, kConfigSize));
}
int IptvRxSetIpAddressByIp(const uint8_t a[4], const uint8_t c[12]) {
    return set(rx(a), 3, Values().bytes(c, kConfigSize));
}
// be16 keeps the low 16 bits, high byte first: group 300 goes as 0x01 0x2C.
int IptvTxSetGroupIdByIp(const uint8_t a[4], int groupId) { return set(tx(a), 5, Values().be16(groupId)); }
int IptvRxSetGroupIdByIp(const uint8_t a[4], int groupId) { return set(rx(a), 5, Values().be16(groupId)); }
int IptvTxSetBaudRate(const uint8_t a[4], int baud) {
    // The rate goes as four big-endian bytes: 115200 is 0x00 0x01 0xC2 0x00.
    return set(tx(a), 7, Values().be32(static_cast<uint32_t>(baud)));
}
int IptvRxSetBaudRate(const uint8_t a[4], int baud) {
    return set(rx(a), 7, Values().be32(static_cast<uint32_t>(baud)));
}
// Six MAC bytes after the IP-mode request; a null pointer fails the command as for the
// configuration.
int IptvTxSetMacAddress(const uint8_t a[4], const uint8_t m[6]) { return set(tx(a), 9, Values().bytes(m, kMacSize)); }
int IptvRxSetMacAddress(const uint8_t a[4], const uint8_t m[6]) { return set(rx(a), 9, Values().bytes(m, kMacSize)); }
int IptvTxSetBlock16(const uint8_t a[4], const uint8_t b[16]) { return set(tx(a), 11, Values().bytes(b, kBlockSize)); }
int IptvRxSetBlock16(const uint8_t a[4], const uint8_t b[16]) { return set(rx(a), 11, Values().bytes(b, kBlockSize)); }

// Gets send noValue's single zero byte; these status values are read at offset 1 of the reply.
int IptvTxGetLinkStatus(const uint8_t a[4], int* out) { return queryByte(tx(a), 13, 1, out); }
int IptvRxGetLinkStatus(const uint8_t a[4], int* out) { return queryByte(rx(a), 13, 1, out); }
int IptvTxGetHdcpStatus(const uint8_t a[4], int* out) { return queryByte(tx(a), 15, 1, out); }
int IptvRxGetHdcpStatus(const uint8_t a[4], int* out) { return queryByte(rx(a), 15, 1, out); }
int IptvTxGetVideoLock(const uint8_t a[4], int* out) { return queryByte(tx(a), 17, 1, out); }
int IptvRxGetVideoLock(const uint8_t a[4], int* out) { return queryByte(rx(a), 17, 1, out); }
// The group comes back big-endian at offset 1: bytes 0x01 0x2C there give 300.
int IptvTxGetGroupIdByIp(const uint8_t a[4], uint16_t* out) { return queryBe16(tx(a), 19, 1, out); }
int IptvRxGetGroupIdByIp(const uint8_t a[4], uint16_t* out) { return queryBe16(rx(a), 19, 1, out); }
int IptvTxGetDhcpModeByIp(const uint8_t a[4], int* out) { return queryByte(tx(a), 21, 1, out); }
int IptvRxGetDhcpModeByIp(const uint8_t a[4], int* out) { return queryByte(rx(a), 21, 1, out); }
// Read as four big-endian bytes at offset 1 and cast to int.
int IptvTxGetBaudRate(const uint8_t a[4], int* out) { return queryBe32(tx(a), 23, 1, out); }
int IptvRxGetBaudRate(const uint8_t a[4], int* out) { return queryBe32(rx(a), 23, 1, out); }
// The reply leads with a status byte; a nonzero one fails the read and is kept for
// IptvLastRefusalStatus, and the 12 bytes follow at offset 1.
int IptvTxGetIpAddressByIp(const uint8_t a[4], uint8_t c[12]) { return queryStatusBytes(tx(a), 25, kConfigSize, c); }
int IptvRxGetIpAddressByIp(const uint8_t a[4], uint8_t c[12]) { return queryStatusBytes(rx(a), 25, kConfigSize, c); }
// Six MAC bytes at offset 1.
int IptvTxGetMacAddress(const uint8_t a[4], uint8_t m[6]) { return queryBytes(tx(a), 27, 1, kMacSize, m); }
int IptvRxGetMacAddress(const uint8_t a[4], uint8_t m[6]) { return queryBytes(rx(a), 27, 1, kMacSize, m); }

int IptvTxSetDeviceNameByIp(const uint8_t a[4], const uint8_t n[32]) {
    // The name is sent as its 32 raw bytes; padding or terminating it is the caller's.
    return set(tx(a), 29, Values().bytes(n, kNameSize));
}
int IptvRxSetDeviceNameByIp(const uint8_t a[4], const uint8_t n[32]) {
    return set(rx(a), 29, Values().bytes(n, kNameSize));
}
// The name starts at offset 0, unlike most gets, and is copied as 32 raw bytes with no terminator
// added.
int IptvTxGetDeviceNameByIp(const uint8_t a[4], uint8_t n[32]) { return queryBytes(tx(a), 31, 0, kNameSize, n); }
int IptvRxGetDeviceNameByIp(const uint8_t a[4], uint8_t n[32]) { return queryBytes(rx(a), 31, 0, kNameSize, n); }
// Reset and reboot send noValue and accept any reply with the awaited code.
int IptvTxFactoryReset(const uint8_t a[4]) { return act(tx(a), 35); }
int IptvRxFactoryReset(const uint8_t a[4]) { return act(rx(a), 35); }
// The upgrade status is the reply's first byte.
int IptvTxGetUpgradeStatus(const uint8_t a[4], int* out) { return queryByte(tx(a), 39, 0, out); }
int IptvRxGetUpgradeStatus(const uint8_t a[4], int* out) { return queryByte(rx(a), 39, 0, out); }
int IptvTxGetBlock12(const uint8_t a[4], uint8_t b[12]) { return queryBytes(tx(a), 41, 0, kShortBlockSize, b); }
int IptvRxGetBlock12(const uint8_t a[4], uint8_t b[12]) { return queryBytes(rx(a), 41, 0, kShortBlockSize, b); }
// Stores a 16-byte block with code 43; code 45 reads 16 bytes back from offset 0.
int IptvTxSetStoredBlock(const uint8_t a[4], const uint8_t b[16]) {
    return set(tx(a), 43, Values().bytes(b, kBlockSize));
}
int IptvRxSetStoredBlock(const uint8_t a[4], const uint8_t b[16]) {
    return set(rx(a), 43, Values().bytes(b, kBlockSize));
}
int IptvTxGetStoredBlock(const uint8_t a[4], uint8_t b[16]) { return queryBytes(tx(a), 45, 0, kBlockSize, b); }
int IptvRxGetStoredBlock(const uint8_t a[4], uint8_t b[16]) { return queryBytes(rx(a), 45, 0, kBlockSize, b); }
// Set sends flag's 0 or 1; the get maps any nonzero byte at offset 0 to 1.
int IptvTxSetStreamingMode(const uint8_t a[4], int mode) { return set(tx(a), 47, Values().flag(mode)); }
int IptvRxSetStreamingMode(const uint8_t a[4], int mode) { return set(rx(a), 47, Values().flag(mode)); }
int IptvTxGetStreamingMode(const uint8_t a[4], int* out) { return queryFlag(tx(a), 49, 0, out); }
int IptvRxGetStreamingMode(const uint8_t a[4], int* out) { return queryFlag(rx(a), 49, 0, out); }
// u8 keeps the low 8 bits: 300 goes as 44.
int IptvTxSetByteParam(const uint8_t a[4], int value) { return set(tx(a), 51, Values().u8(value)); }
int IptvRxSetByteParam(const uint8_t a[4], int value) { return set(rx(a), 51, Values().u8(value)); }
// Read back from offset 1 and widened to 16 bits.
int IptvTxGetByteParam(const uint8_t a[4], uint16_t* out) { return queryByte(tx(a), 53, 1, out); }
int IptvRxGetByteParam(const uint8_t a[4], uint16_t* out) { return queryByte(rx(a), 53, 1, out); }
// Reboot uses code 240 and awaits a reply with code 241.
int IptvTxRebootByIp(const uint8_t a[4]) { return act(tx(a), 240); }
int IptvRxRebootByIp(const uint8_t a[4]) { return act(rx(a), 240); }
