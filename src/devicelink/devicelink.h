// The device link: command frames, transport, request/response exchange,
// discovery and the in-memory device information database.
//
// Operations are plain functions over plain structures. Every operation that
// can fail returns an int (0 success, a negative value failure), writes its
// outputs only on success and never throws. Buffers handed out by the device
// link (reply payloads, encoded frames, device array copies) belong to the
// caller, who releases them with the matching Free/Release function.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "command_frame.h"

// ---------------------------------------------------------------------------
// Transport

enum SocketKind : int { SocketUdp = 0, SocketTcp = 1 };

constexpr int kSendBufferSize = 9000;
constexpr int kReadBufferSize = 1500;

// The two process-wide reply parsers, one per SocketKind.
void IptvInitReplyParsers(int reassemblyTimeoutMs);
void ResetReplyParser(int kind);
int ParseReplyBytes(int kind, const uint8_t* bytes, int count, int idleMs, CommandReply* reply, int* consumed);

int IptvNetInitWithIp(const uint8_t localIp[4]);
int IptvNetInit();
void IptvNetDeinit();
void DataWrite(const uint8_t dest[4], int kind, const uint8_t* bytes, int count);
int DataRead(int kind, uint8_t* buffer, int size);
// DataRead that, on the TCP path, accepts a reply connection only from
// expectedPeer; connections from any other address are closed unread.
int DataReadFrom(int kind, uint8_t* buffer, int size, const uint8_t expectedPeer[4]);
void DataIoLock();
void DataIoUnlock();
void IptvGetLocalIp(uint8_t out[4]);

// ---------------------------------------------------------------------------
// Request/response exchange. Each returns 0 (reply with the expected code in
// reply) or -1; the detailed outcome is logged as "command result: %d".

enum ExchangeResult : int {
    ExchangeOk = 0,
    ExchangeNoReply = -1,
    ExchangeReservedCode = -2,
    ExchangeHeaderChecksum = -3,
    ExchangeOtherCode = -4,
};

int TxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply, int expectedCode);
int RxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply, int expectedCode);
int TxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply, int expectedCode,
                    int kind);
int RxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply, int expectedCode,
                    int kind);
void ReceiveReply(CommandReply* reply, int kind);
int CheckReply(const CommandReply* reply, int expectedCode);

// ---------------------------------------------------------------------------
// Discovery and the device information database

enum DeviceKind : uint8_t { DeviceKindRx = 0, DeviceKindTx = 1 };

constexpr int kDeviceNameSize = 32;
constexpr int kDiscoveryRequestCode = 254;
constexpr int kDiscoveryReplyCode = 255;
constexpr int kDiscoveryReplyMinLength = 51;
constexpr int kDeviceArrayStep = 16;

struct DeviceEntry {
    uint8_t name[kDeviceNameSize];  // UTF-8, NUL-padded; a full name has no terminator
    uint8_t ipAddress[4];
    uint16_t opaqueWord;
    uint16_t groupId;
    uint8_t kind;
    uint8_t opaqueBytes[3];
    uint8_t mac[6];
    uint16_t deviceId;
};
// Entries are compared as whole records, so the layout must have no padding.
static_assert(sizeof(DeviceEntry) == 52);
static_assert(std::has_unique_object_representations_v<DeviceEntry>);

struct DeviceArray {
    DeviceEntry* items = nullptr;
    int32_t entryCount = 0;
    int32_t capacity = 0;  // entries the storage holds
};

struct DiscoveryFilter {
    uint8_t filterEnabled = 0;
    uint8_t wantedKind = 0;
};

// Decodes a discovery reply; 0 on success, -1 when it is not a usable
// discovery reply (wrong code or status, short payload, unknown kind).
int DecodeDiscoveryReply(const CommandReply* reply, DeviceEntry* entry);

int IptvScanDevices(int kindSelector, int durationMs);
int IptvSendDiscovery(const uint8_t dest[4], const DiscoveryFilter* filter);
void IptvAddDiscoveredDevice(const CommandReply* reply);
int DeviceArrayAppend(DeviceArray* array, const DeviceEntry* entry);
void DeviceArraySort(DeviceArray* array);
void IptvGetDeviceArray(int kind, DeviceArray* dest);
void IptvFreeDeviceArray(DeviceArray* array);
void IptvClearDeviceArray(int kind);
void IptvUpdateDeviceInfo(int kind, int index, const DeviceEntry* entry);
void IptvInitDeviceInfoDb();

// ---------------------------------------------------------------------------
// Device commands. Each runs one exchange (the Tx family on the Tx entry
// points, the Rx family on the Rx ones) and returns 0 or -1. Outputs are
// written only on success; a reply too short for its decoding fails the
// operation. By IP: address is the device's IPv4 address. By MAC: dest is the
// destination address (255.255.255.255 on a real LAN) and mac the target
// device; the request payload starts with the MAC.
//
// An IP configuration is 12 bytes: address, netmask, gateway. Names and
// version texts are 32-byte NUL-padded fields. Set operations never look at
// the reply beyond its code.

// The operations whose reply byte 0 is a status fail with -1 both when the
// device gave no valid answer and when it answered with a nonzero status.
// Right after such a failure, on the same thread, this returns that status;
// 0 when the last command got no valid answer or succeeded.
int IptvLastRefusalStatus();

// By IP, same meaning for transmitters and receivers.
int IptvTxSetDhcpModeByIp(const uint8_t address[4], int on);
int IptvRxSetDhcpModeByIp(const uint8_t address[4], int on);
int IptvTxSetIpAddressByIp(const uint8_t address[4], const uint8_t config[12]);
int IptvRxSetIpAddressByIp(const uint8_t address[4], const uint8_t config[12]);
int IptvTxSetGroupIdByIp(const uint8_t address[4], int groupId);
int IptvRxSetGroupIdByIp(const uint8_t address[4], int groupId);
int IptvTxSetBaudRate(const uint8_t address[4], int baud);
int IptvRxSetBaudRate(const uint8_t address[4], int baud);
int IptvTxSetMacAddress(const uint8_t address[4], const uint8_t newMac[6]);
int IptvRxSetMacAddress(const uint8_t address[4], const uint8_t newMac[6]);
int IptvTxSetBlock16(const uint8_t address[4], const uint8_t block[16]);
int IptvRxSetBlock16(const uint8_t address[4], const uint8_t block[16]);
int IptvTxGetLinkStatus(const uint8_t address[4], int* linkUp);
int IptvRxGetLinkStatus(const uint8_t address[4], int* linkUp);
int IptvTxGetHdcpStatus(const uint8_t address[4], int* hdcpOn);
int IptvRxGetHdcpStatus(const uint8_t address[4], int* hdcpOn);
int IptvTxGetVideoLock(const uint8_t address[4], int* locked);
int IptvRxGetVideoLock(const uint8_t address[4], int* locked);
int IptvTxGetGroupIdByIp(const uint8_t address[4], uint16_t* groupId);
int IptvRxGetGroupIdByIp(const uint8_t address[4], uint16_t* groupId);
int IptvTxGetDhcpModeByIp(const uint8_t address[4], int* dhcpOn);
int IptvRxGetDhcpModeByIp(const uint8_t address[4], int* dhcpOn);
int IptvTxGetBaudRate(const uint8_t address[4], int* baud);
int IptvRxGetBaudRate(const uint8_t address[4], int* baud);
// Reply byte 0 is a status; nonzero fails the operation.
int IptvTxGetIpAddressByIp(const uint8_t address[4], uint8_t config[12]);
int IptvRxGetIpAddressByIp(const uint8_t address[4], uint8_t config[12]);
int IptvTxGetMacAddress(const uint8_t address[4], uint8_t mac[6]);
int IptvRxGetMacAddress(const uint8_t address[4], uint8_t mac[6]);
int IptvTxSetDeviceNameByIp(const uint8_t address[4], const uint8_t name[32]);
int IptvRxSetDeviceNameByIp(const uint8_t address[4], const uint8_t name[32]);
int IptvTxGetDeviceNameByIp(const uint8_t address[4], uint8_t name[32]);
int IptvRxGetDeviceNameByIp(const uint8_t address[4], uint8_t name[32]);
int IptvTxFactoryReset(const uint8_t address[4]);
int IptvRxFactoryReset(const uint8_t address[4]);
int IptvTxGetUpgradeStatus(const uint8_t address[4], int* status);
int IptvRxGetUpgradeStatus(const uint8_t address[4], int* status);
int IptvTxGetBlock12(const uint8_t address[4], uint8_t block[12]);
int IptvRxGetBlock12(const uint8_t address[4], uint8_t block[12]);
int IptvTxSetStoredBlock(const uint8_t address[4], const uint8_t block[16]);
int IptvRxSetStoredBlock(const uint8_t address[4], const uint8_t block[16]);
int IptvTxGetStoredBlock(const uint8_t address[4], uint8_t block[16]);
int IptvRxGetStoredBlock(const uint8_t address[4], uint8_t block[16]);
// mode: 1 = multicast, anything else unicast. Reading yields 1 or 0.
int IptvTxSetStreamingMode(const uint8_t address[4], int mode);
int IptvRxSetStreamingMode(const uint8_t address[4], int mode);
int IptvTxGetStreamingMode(const uint8_t address[4], int* multicast);
int IptvRxGetStreamingMode(const uint8_t address[4], int* multicast);
int IptvTxSetByteParam(const uint8_t address[4], int value);
int IptvRxSetByteParam(const uint8_t address[4], int value);
int IptvTxGetByteParam(const uint8_t address[4], uint16_t* value);
int IptvRxGetByteParam(const uint8_t address[4], uint16_t* value);
int IptvTxRebootByIp(const uint8_t address[4]);
int IptvRxRebootByIp(const uint8_t address[4]);

// Blobs: a 4-byte length and that many bytes. Setting an empty blob (length 0
// or no data) sends nothing and succeeds. Reading hands the caller a new
// buffer, released with IptvFreeBlob; *data is null and *length 0 when the
// read fails or the blob is empty.
int IptvTxSetBlob(const uint8_t address[4], const uint8_t* data, int length);
int IptvRxSetBlob(const uint8_t address[4], const uint8_t* data, int length);
int IptvTxGetBlob(const uint8_t address[4], uint8_t** data, int* length);
int IptvRxGetBlob(const uint8_t address[4], uint8_t** data, int* length);
void IptvFreeBlob(uint8_t* data);

// By MAC.
int IptvTxSetGroupId(const uint8_t dest[4], int groupId, const uint8_t mac[6]);
int IptvRxSetGroupId(const uint8_t dest[4], int groupId, const uint8_t mac[6]);
int IptvTxGetGroupId(const uint8_t dest[4], uint16_t* groupId, const uint8_t mac[6]);
int IptvRxGetGroupId(const uint8_t dest[4], uint16_t* groupId, const uint8_t mac[6]);
int IptvTxSetDeviceName(const uint8_t dest[4], const uint8_t name[32], const uint8_t mac[6]);
int IptvRxSetDeviceName(const uint8_t dest[4], const uint8_t name[32], const uint8_t mac[6]);
int IptvTxGetDeviceName(const uint8_t dest[4], uint8_t name[32], const uint8_t mac[6]);
int IptvRxGetDeviceName(const uint8_t dest[4], uint8_t name[32], const uint8_t mac[6]);
int IptvTxSetDeviceId(const uint8_t dest[4], int deviceId, const uint8_t mac[6]);
int IptvRxSetDeviceId(const uint8_t dest[4], int deviceId, const uint8_t mac[6]);
int IptvTxGetDeviceId(const uint8_t dest[4], uint16_t* deviceId, const uint8_t mac[6]);
int IptvRxGetDeviceId(const uint8_t dest[4], uint16_t* deviceId, const uint8_t mac[6]);
// Receiver family only; the IP setup dialog uses them for either kind.
int IptvRxSetIpAddress(const uint8_t dest[4], const uint8_t config[12], const uint8_t mac[6]);
// Reply byte 0 is a status; nonzero fails the operation.
int IptvRxGetIpAddress(const uint8_t dest[4], uint8_t config[12], const uint8_t mac[6]);
int IptvRxGetDhcpMode(const uint8_t dest[4], int* dhcpOn, const uint8_t mac[6]);
int IptvRxSetDhcpMode(const uint8_t dest[4], int on, const uint8_t mac[6]);
int IptvRxReboot(const uint8_t dest[4], const uint8_t mac[6]);

// By IP, codes 257 to 272: the meaning depends on the kind of device.
enum TxStream : int { TxStreamFullHd = 0, TxStreamHd = 1, TxStreamSd = 2 };
enum TxOutputPath : int {
    TxOutputAll = 0,  // loop-through and network output
    TxOutputNetworkDisabled = 1,
    TxOutputLoopDisabled = 2,
    TxOutputNoneEnabled = 3,  // all video output disabled
};
enum RxOsdMode : int { RxOsdAuto = 0, RxOsdOn = 1, RxOsdOff = 2 };

constexpr int kBlockListBlockSize = 128;
constexpr int kBlockListMaxExtra = 4;

struct TxBlockListRecord {
    uint32_t value;  // reply bytes 1-4
    uint8_t firstBlock[kBlockListBlockSize];
    int32_t extraCount;                                            // blocks after the first, at most 4
    uint8_t extraBlocks[kBlockListMaxExtra][kBlockListBlockSize];  // extraCount of them filled
};

int IptvTxSetBitrate(const uint8_t address[4], int stream, int kbps);
// Reply byte 0 is a status; nonzero fails. A reply with no blocks fails after
// writing value.
int IptvTxGetBlockList(const uint8_t address[4], TxBlockListRecord* record);
int IptvTxSetOutputPath(const uint8_t address[4], int path);
// inputClass: 0 = Full HD, 1 = HD.
int IptvTxSetDownscale(const uint8_t address[4], int inputClass, int mode);
int IptvTxGetBitrate(const uint8_t address[4], int stream, uint16_t* kbps);
int IptvTxGetOutputPath(const uint8_t address[4], int* path);
// modes[0]: Full HD input mode, modes[1]: HD input mode.
int IptvTxGetDownscale(const uint8_t address[4], int modes[2]);
// Bytes 0-31 the transmitter firmware version, 32-63 the encoder firmware version.
int IptvTxGetVersions(const uint8_t address[4], uint8_t versions[64]);

int IptvRxSetScreenMode(const uint8_t address[4], int on);
int IptvRxGetAuxByte(const uint8_t address[4], int* value);
int IptvRxGetScreenMode(const uint8_t address[4], int* on);
int IptvRxGetTxIpAddress(const uint8_t address[4], uint8_t txAddress[4]);
int IptvRxSetOsdMode(const uint8_t address[4], int mode);
int IptvRxGetOsdMode(const uint8_t address[4], int* mode);
int IptvRxGetVersion(const uint8_t address[4], uint8_t version[32]);

// ---------------------------------------------------------------------------
// Firmware upload

enum FirmwareType : int { FirmwareRx = 0, FirmwareTx = 1, FirmwareEncoder = 2 };

constexpr int kChunkHeaderSize = 13;
constexpr int kChunkDataMax = 8192;

enum UploadStatus : int32_t {
    UploadSending = 0,
    UploadWriting = 1,
    UploadSucceeded = 2,
    UploadFailed = 3,
    UploadChunkUndeliverable = 238,
    UploadStatusUnanswered = 239,
    UploadBadFirmwareType = 240,
    UploadBadFirmwareSize = 241,
    UploadWrongPosition = 242,
    UploadBadWriteSize = 243,
    UploadNoDeviceMemory = 255,
};

// Published by the uploading thread, read by a monitor thread without a lock.
struct UploadProgress {
    std::atomic<int32_t> offset{0};        // image offset of the chunk being sent
    std::atomic<int32_t> uploadStatus{0};  // an UploadStatus, or a device's own rejection byte
};

// Sends the image in chunks, then (waitForCommit nonzero) polls the device
// until it reports the firmware written or failed. Returns the result of the
// last chunk exchange (0, or -1 when a chunk could not be delivered or the
// image is empty); the outcome is progress->uploadStatus.
int IptvRxUploadFirmware(const uint8_t address[4], const uint8_t* image, int size, int waitForCommit,
                         UploadProgress* progress);
int IptvTxUploadFirmware(const uint8_t address[4], int firmwareType, const uint8_t* image, int size, int waitForCommit,
                         UploadProgress* progress);

// How long an upload keeps polling a device that answers but has not yet
// reported the firmware written or failed (it keeps saying "writing"). When
// the time is up the upload returns and uploadStatus keeps the last status
// the device reported. 15 minutes unless changed; tests shorten it. Read
// when the polling starts.
constexpr int kDefaultUploadCommitLimitMs = 15 * 60 * 1000;
void IptvSetUploadCommitLimitMs(int ms);
int IptvGetUploadCommitLimitMs();
