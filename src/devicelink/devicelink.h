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
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Command frame

constexpr uint8_t kFrameStartByte = 0x74;  // ASCII 't'
constexpr int kFrameOverhead = 7;          // start, code(2), length(2), header checksum, payload checksum
constexpr int kReplyCodeNoReply = 0xFFFD;
constexpr int kReplyCodeReserved = 0xFFFE;
constexpr int kReplyCodeHeaderError = 0xFFFF;

struct CommandRequest {
    int32_t code = 0;                  // low 16 bits go on the wire
    const uint8_t* payload = nullptr;  // borrowed for the duration of the call
    int32_t payloadLength = 0;
};

struct EncodedFrame {
    uint8_t* bytes = nullptr;  // exactly length bytes, owned by the holder
    int32_t length = 0;
};

enum ReplyStatus : uint8_t {
    ReplyStatusComplete = 0,
    ReplyStatusNoBody = 1,  // length field 0, or no memory for the body
    ReplyStatusHeaderChecksum = 2,
    ReplyStatusPayloadChecksum = 3,
};

struct CommandReply {
    int32_t code = 0;
    uint8_t* payload = nullptr;  // payloadLength bytes + the checksum byte, owned by the holder
    int32_t payloadLength = 0;
    uint8_t status = 0;
};

// Decoding state for one byte stream.
struct ReplyParser {
    int32_t state = 0;
    uint8_t header[5] = {};
    int32_t headerCount = 0;
    int32_t code = 0;
    uint8_t* body = nullptr;
    int32_t bodyLength = 0;
    int32_t bodyCount = 0;
    int32_t reassemblyTimeout = 0;
};

uint8_t Checksum8(const uint8_t* bytes, int count);
int BuildCommandFrame(const CommandRequest* request, EncodedFrame* frame);
void FreeEncodedFrame(EncodedFrame* frame);
void ReleaseReplyPayload(CommandReply* reply);

// The same decoder on a parser the caller owns (the simulator and the fuzzers
// use their own); the process-wide parsers below delegate to these.
void ResetParser(ReplyParser* parser);
int ParseFrameBytes(ReplyParser* parser, const uint8_t* bytes, int count, int idleMs,
                    CommandReply* reply, int* consumed);

// ---------------------------------------------------------------------------
// Transport

enum SocketKind : int { SocketUdp = 0, SocketTcp = 1 };

constexpr int kCommandHeaderSize = 14;
constexpr char kCommandMagic[8] = {'I', 'P', 'T', 'V', '_', 'C', 'M', 'D'};
constexpr int kSendBufferSize = 9000;
constexpr int kReadBufferSize = 1500;

// The two process-wide reply parsers, one per SocketKind.
void IptvInitReplyParsers(int reassemblyTimeoutMs);
void ResetReplyParser(int kind);
int ParseReplyBytes(int kind, const uint8_t* bytes, int count, int idleMs, CommandReply* reply,
                    int* consumed);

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

int TxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply,
                   int expectedCode);
int RxExchangeByIp(const uint8_t address[4], const CommandRequest* request, CommandReply* reply,
                   int expectedCode);
int TxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply,
                    int expectedCode, int kind);
int RxExchangeByMac(const uint8_t dest[4], const CommandRequest* request, CommandReply* reply,
                    int expectedCode, int kind);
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
