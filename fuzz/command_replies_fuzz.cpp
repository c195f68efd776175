// Every get operation of the command catalogue decodes a device-supplied
// payload. The first input byte picks an operation (and whether the exchange
// itself fails); the rest is handed to it as the reply payload, in a buffer of
// exactly that size so that any read past it is caught. Whatever arrives, an
// operation returns 0 or -1, sends the code it is meant to, and leaves its
// outputs untouched when it fails. After them come the reads of the settings
// table, which the front ends use: each makes one exchange, changes nothing
// when it fails, and fills only its own setting and those its reply carries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "command_ops.h"
#include "devicelink.h"
#include "settings_table.h"

namespace {

using kweave::commands::Target;

// Marker byte that fills every output buffer, so any byte an operation writes shows up as changed.
constexpr uint8_t kUntouched = 0xA5;
constexpr uint8_t kAddress[4] = {127, 0, 0, 2};
// Passed to the by-MAC operations; fakeExchange checks only that the target address is non-null.
constexpr uint8_t kMac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
// Room for the largest output plus 16 spare bytes, so a write just past an operation's outSize
// lands in bytes that are checked.
constexpr int kOutSize = sizeof(TxBlockListRecord) + 16;

// Traps instead of returning, so the fuzzer records any broken expectation as a crash.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

// What the fake exchange saw and hands out; one operation runs at a time.
struct Exchange {
    const uint8_t* payload = nullptr;
    int payloadLength = 0;
    bool fail = false;
    int calls = 0;
    int code = -1;
};
Exchange current;

// Stands in for the network exchange. It reads every request byte, counts the call and records its
// code. When fail is set it returns -1 without touching reply. Otherwise it answers with code + 1
// and the input payload copied into a fresh buffer.
int fakeExchange(const Target& target, int code, const uint8_t* values, int length, CommandReply* reply) {
    require(length >= 0 && (values != nullptr || length == 0));
    require(target.address != nullptr);
    uint8_t sum = 0;  // reads every value byte, so a short request buffer shows
    for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + values[i]);
    (void)sum;
    ++current.calls;
    current.code = code;
    if (current.fail) return -1;
    reply->code = code + 1;
    reply->status = ReplyStatusComplete;
    // One byte longer than the payload, to hold the trailing checksum.
    reply->payload = new uint8_t[static_cast<size_t>(current.payloadLength) + 1];
    if (current.payloadLength > 0)
        std::memcpy(reply->payload, current.payload, static_cast<size_t>(current.payloadLength));
    // The checksum sits just after the payload and is not counted in payloadLength.
    reply->payload[current.payloadLength] = Checksum8(current.payload, current.payloadLength);
    reply->payloadLength = current.payloadLength;
    return 0;
}

// How a successful result relates to the payload.
enum class Copy {
    None,        // nothing to compare byte for byte
    Bytes,       // out holds copyCount payload bytes from copyAt
    StatusBytes  // payload byte 0 is zero, out holds copyCount bytes from 1
};

// One get or set operation. It holds the code the exchange must see, how to call it on the shared
// output buffer, how many bytes it may write, and how its output must match the payload.
struct Operation {
    const char* name;
    int code;
    std::function<int(uint8_t* out)> call;
    int outSize;  // bytes of out an operation may write on success
    Copy copy = Copy::None;
    int copyAt = 0;
    int copyCount = 0;
};

// Views the byte buffer as the int or uint16_t output that the typed operations expect.
int* asInt(uint8_t* out) { return reinterpret_cast<int*>(out); }
uint16_t* asU16(uint8_t* out) { return reinterpret_cast<uint16_t*>(out); }

// clang-format off
const std::vector<Operation>& operations() {
    // Built once on first use. Codes 259, 267 and 269 each appear for a Tx and an Rx operation,
    // since only the code that reaches the exchange is compared. Set operations have outSize 0, so
    // any byte they write to out fails the check.
    static const std::vector<Operation> table = {
        {"TxGetLinkStatus", 13, [](uint8_t* o) { return IptvTxGetLinkStatus(kAddress, asInt(o)); }, 4},
        {"RxGetLinkStatus", 13, [](uint8_t* o) { return IptvRxGetLinkStatus(kAddress, asInt(o)); }, 4},
        {"TxGetHdcpStatus", 15, [](uint8_t* o) { return IptvTxGetHdcpStatus(kAddress, asInt(o)); }, 4},
        {"RxGetHdcpStatus", 15, [](uint8_t* o) { return IptvRxGetHdcpStatus(kAddress, asInt(o)); }, 4},
        {"TxGetVideoLock", 17, [](uint8_t* o) { return IptvTxGetVideoLock(kAddress, asInt(o)); }, 4},
        {"RxGetVideoLock", 17, [](uint8_t* o) { return IptvRxGetVideoLock(kAddress, asInt(o)); }, 4},
        {"TxGetGroupIdByIp", 19, [](uint8_t* o) { return IptvTxGetGroupIdByIp(kAddress, asU16(o)); }, 2},
        {"RxGetGroupIdByIp", 19, [](uint8_t* o) { return IptvRxGetGroupIdByIp(kAddress, asU16(o)); }, 2},
        {"TxGetDhcpModeByIp", 21, [](uint8_t* o) { return IptvTxGetDhcpModeByIp(kAddress, asInt(o)); }, 4},
        {"RxGetDhcpModeByIp", 21, [](uint8_t* o) { return IptvRxGetDhcpModeByIp(kAddress, asInt(o)); }, 4},
        {"TxGetBaudRate", 23, [](uint8_t* o) { return IptvTxGetBaudRate(kAddress, asInt(o)); }, 4},
        {"RxGetBaudRate", 23, [](uint8_t* o) { return IptvRxGetBaudRate(kAddress, asInt(o)); }, 4},
        {"TxGetIpAddressByIp", 25, [](uint8_t* o) { return IptvTxGetIpAddressByIp(kAddress, o); }, 12, Copy::StatusBytes, 1, 12},
        {"RxGetIpAddressByIp", 25, [](uint8_t* o) { return IptvRxGetIpAddressByIp(kAddress, o); }, 12, Copy::StatusBytes, 1, 12},
        {"TxGetMacAddress", 27, [](uint8_t* o) { return IptvTxGetMacAddress(kAddress, o); }, 6, Copy::Bytes, 1, 6},
        {"RxGetMacAddress", 27, [](uint8_t* o) { return IptvRxGetMacAddress(kAddress, o); }, 6, Copy::Bytes, 1, 6},
        {"TxGetDeviceNameByIp", 31, [](uint8_t* o) { return IptvTxGetDeviceNameByIp(kAddress, o); }, 32, Copy::Bytes, 0, 32},
        {"RxGetDeviceNameByIp", 31, [](uint8_t* o) { return IptvRxGetDeviceNameByIp(kAddress, o); }, 32, Copy::Bytes, 0, 32},
        {"TxGetUpgradeStatus", 39, [](uint8_t* o) { return IptvTxGetUpgradeStatus(kAddress, asInt(o)); }, 4},
        {"RxGetUpgradeStatus", 39, [](uint8_t* o) { return IptvRxGetUpgradeStatus(kAddress, asInt(o)); }, 4},
        {"TxGetBlock12", 41, [](uint8_t* o) { return IptvTxGetBlock12(kAddress, o); }, 12, Copy::Bytes, 0, 12},
        {"RxGetBlock12", 41, [](uint8_t* o) { return IptvRxGetBlock12(kAddress, o); }, 12, Copy::Bytes, 0, 12},
        {"TxGetStoredBlock", 45, [](uint8_t* o) { return IptvTxGetStoredBlock(kAddress, o); }, 16, Copy::Bytes, 0, 16},
        {"RxGetStoredBlock", 45, [](uint8_t* o) { return IptvRxGetStoredBlock(kAddress, o); }, 16, Copy::Bytes, 0, 16},
        {"TxGetStreamingMode", 49, [](uint8_t* o) { return IptvTxGetStreamingMode(kAddress, asInt(o)); }, 4},
        {"RxGetStreamingMode", 49, [](uint8_t* o) { return IptvRxGetStreamingMode(kAddress, asInt(o)); }, 4},
        {"TxGetByteParam", 53, [](uint8_t* o) { return IptvTxGetByteParam(kAddress, asU16(o)); }, 2},
        {"RxGetByteParam", 53, [](uint8_t* o) { return IptvRxGetByteParam(kAddress, asU16(o)); }, 2},
        {"TxGetGroupId", 82, [](uint8_t* o) { return IptvTxGetGroupId(kAddress, asU16(o), kMac); }, 2},
        {"RxGetGroupId", 82, [](uint8_t* o) { return IptvRxGetGroupId(kAddress, asU16(o), kMac); }, 2},
        {"TxGetDeviceName", 86, [](uint8_t* o) { return IptvTxGetDeviceName(kAddress, o, kMac); }, 32, Copy::Bytes, 0, 32},
        {"RxGetDeviceName", 86, [](uint8_t* o) { return IptvRxGetDeviceName(kAddress, o, kMac); }, 32, Copy::Bytes, 0, 32},
        {"TxGetDeviceId", 90, [](uint8_t* o) { return IptvTxGetDeviceId(kAddress, asU16(o), kMac); }, 2},
        {"RxGetDeviceId", 90, [](uint8_t* o) { return IptvRxGetDeviceId(kAddress, asU16(o), kMac); }, 2},
        {"RxGetIpAddress", 94, [](uint8_t* o) { return IptvRxGetIpAddress(kAddress, o, kMac); }, 12, Copy::StatusBytes, 1, 12},
        {"RxGetDhcpMode", 96, [](uint8_t* o) { return IptvRxGetDhcpMode(kAddress, asInt(o), kMac); }, 4},
        {"TxGetBlockList", 259, [](uint8_t* o) { return IptvTxGetBlockList(kAddress, reinterpret_cast<TxBlockListRecord*>(o)); },
         static_cast<int>(sizeof(TxBlockListRecord))},
        {"TxGetBitrate", 265, [](uint8_t* o) { return IptvTxGetBitrate(kAddress, 1, asU16(o)); }, 2},
        {"TxGetOutputPath", 267, [](uint8_t* o) { return IptvTxGetOutputPath(kAddress, asInt(o)); }, 4},
        {"TxGetDownscale", 269, [](uint8_t* o) { return IptvTxGetDownscale(kAddress, asInt(o)); }, 8},
        {"TxGetVersions", 271, [](uint8_t* o) { return IptvTxGetVersions(kAddress, o); }, 64, Copy::Bytes, 0, 64},
        {"RxGetAuxByte", 259, [](uint8_t* o) { return IptvRxGetAuxByte(kAddress, asInt(o)); }, 4},
        {"RxGetScreenMode", 261, [](uint8_t* o) { return IptvRxGetScreenMode(kAddress, asInt(o)); }, 4},
        {"RxGetTxIpAddress", 263, [](uint8_t* o) { return IptvRxGetTxIpAddress(kAddress, o); }, 4, Copy::Bytes, 0, 4},
        {"RxGetOsdMode", 267, [](uint8_t* o) { return IptvRxGetOsdMode(kAddress, asInt(o)); }, 4},
        {"RxGetVersion", 269, [](uint8_t* o) { return IptvRxGetVersion(kAddress, o); }, 32, Copy::Bytes, 0, 32},
        // Set commands take any reply with the right code.
        {"TxSetGroupIdByIp", 5, [](uint8_t*) { return IptvTxSetGroupIdByIp(kAddress, 7); }, 0},
        {"RxSetDeviceName", 84, [](uint8_t*) { const uint8_t n[32] = {'a'}; return IptvRxSetDeviceName(kAddress, n, kMac); }, 0},
        {"TxSetBitrate", 257, [](uint8_t*) { return IptvTxSetBitrate(kAddress, 2, 9000); }, 0},
        {"RxRebootByIp", 240, [](uint8_t*) { return IptvRxRebootByIp(kAddress); }, 0},
    };
    return table;
}
// clang-format on

bool untouchedFrom(const uint8_t* out, int from) {
    // Every byte from `from` to the end of the buffer must still be the marker. For outSize 4,
    // that means bytes 4 through kOutSize - 1.
    for (int i = from; i < kOutSize; ++i) {
        if (out[i] != kUntouched) return false;
    }
    return true;
}

void checkCopied(const Operation& op, const uint8_t* out) {
    const uint8_t* payload = current.payload;
    if (op.copy == Copy::None) return;
    // A success is only acceptable when the payload was long enough. For TxGetMacAddress (copyAt
    // 1, copyCount 6) the payload needs at least 7 bytes.
    require(current.payloadLength >= op.copyAt + op.copyCount);
    // For StatusBytes, a success also requires the leading status byte to be zero.
    if (op.copy == Copy::StatusBytes) require(payload[0] == 0);
    require(std::memcmp(out, payload + op.copyAt, static_cast<size_t>(op.copyCount)) == 0);
}

void runOperation(const Operation& op) {
    uint8_t out[kOutSize];
    std::memset(out, kUntouched, sizeof out);
    // Cleared before each run, so the check below sees exactly this operation's single exchange
    // and its code.
    current.calls = 0;
    current.code = -1;
    const int result = op.call(out);
    require(result == 0 || result == -1);
    // Each operation makes exactly one exchange, whether it succeeds or fails.
    require(current.calls == 1 && current.code == op.code);
    if (result == 0) {
        // A failed exchange must never lead to success.
        require(!current.fail);
        require(untouchedFrom(out, op.outSize));
        checkCopied(op, out);
    } else if (std::strcmp(op.name, "TxGetBlockList") == 0) {
        // A list with no blocks fails after delivering its value; nothing else.
        require(untouchedFrom(out, static_cast<int>(sizeof(uint32_t))));
    } else {
        // Every other failure leaves the whole output buffer at the marker.
        require(untouchedFrom(out, 0));
    }
}

// Blobs hand over a buffer of their own; the outputs are set on every path.
void runBlob(bool tx) {
    // Both outputs start at values no path should leave behind, so an output that is never set
    // shows.
    uint8_t* data = reinterpret_cast<uint8_t*>(&current);  // anything but null
    int length = -7;
    current.calls = 0;
    const int result = tx ? IptvTxGetBlob(kAddress, &data, &length) : IptvRxGetBlob(kAddress, &data, &length);
    // Both blob reads send code 500.
    require(current.calls == 1 && current.code == 500);
    require(result == 0 || result == -1);
    // A failure and an empty blob both require a null buffer and a zero length.
    if (result != 0 || length == 0) {
        require(data == nullptr && length == 0);
        return;
    }
    // The payload must hold a 4-byte length header followed by at least that many bytes.
    require(data != nullptr && length > 0 && current.payloadLength >= 4 + length);
    const uint8_t* p = current.payload;
    // The header is a big-endian 32-bit length. For example, bytes 00 00 01 02 give 258.
    require(static_cast<uint32_t>(length) == ((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (p[2] << 8) | p[3]));
    require(std::memcmp(data, p + 4, static_cast<size_t>(length)) == 0);
    // The blob's own buffer is returned through IptvFreeBlob.
    IptvFreeBlob(data);
}

struct TableRead {
    kweave::core::SettingId id;
    kweave::core::Family family;
};

// Built once from the settings table: one entry for each setting and family pair that has a
// getter.
const std::vector<TableRead>& tableReads() {
    static const std::vector<TableRead> reads = [] {
        std::vector<TableRead> all;
        for (const kweave::core::Setting& setting : kweave::core::allSettings()) {
            for (const auto family : {kweave::core::Family::Tx, kweave::core::Family::Rx}) {
                if (setting.ops(family).get != nullptr) all.push_back({setting.id, family});
            }
        }
        return all;
    }();
    return reads;
}

// Sets every setting's number, text and bytes to marker values, so a getter that writes any field
// shows up.
kweave::core::SettingValues untouchedValues() {
    kweave::core::SettingValues values;
    for (const kweave::core::Setting& setting : kweave::core::allSettings()) {
        kweave::core::SettingValue& value = values[setting.id];
        value.number = 0x5A5A5A;
        value.text = "untouched";
        value.bytes.fill(kUntouched);
    }
    return values;
}

void runTableRead(const TableRead& read) {
    using kweave::core::setting;
    // The getter for this family; the comparison below also uses it to recognise settings filled
    // from the same reply.
    const kweave::core::SettingGetter get = setting(read.id).ops(read.family).get;
    const kweave::core::SettingValues before = untouchedValues();
    kweave::core::SettingValues values = before;
    current.calls = 0;
    const int result = get(kAddress, values);
    require(result == 0 || result == -1);
    require(current.calls == 1);
    if (result != 0) {
        // A failed read must leave every setting exactly as it was.
        require(values == before);
        return;
    }
    require(!current.fail);
    // A changed setting must share this getter, since one reply can carry several settings. A
    // changed text setting must be exactly kDeviceNameSize characters long.
    for (const kweave::core::Setting& other : kweave::core::allSettings()) {
        if (values[other.id] != before[other.id]) require(other.ops(read.family).get == get);
        if (other.type == kweave::core::ValueType::Text && values[other.id] != before[other.id])
            require(values[other.id].text.size() == static_cast<size_t>(kDeviceNameSize));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Empty inputs and inputs over 65,536 bytes are ignored.
    if (size < 1 || size > 1 << 16) return 0;
    // Routes every exchange through fakeExchange before any operation runs.
    kweave::commands::setExchangeFunction(fakeExchange);
    const auto& table = operations();
    // The table holds 50 operations, so choices 0 through 49 pick from it, 50 and 51 pick the Tx
    // and Rx blob, and the rest pick table reads.
    const int blobs = static_cast<int>(table.size());  // the two blob reads after the table
    const int choices = blobs + 2 + static_cast<int>(tableReads().size());
    // The payload lives in a buffer of its own size so a read past it is caught.
    std::vector<uint8_t> payload(data + 1, data + size);
    current.payload = payload.data();
    current.payloadLength = static_cast<int>(payload.size());
    // The top bit of the first byte makes the exchange fail.
    current.fail = (data[0] & 0x80) != 0;
    // The low seven bits pick the case. For example, a first byte of 0x83 sets fail and picks 3,
    // which is RxGetHdcpStatus.
    const int pick = (data[0] & 0x7F) % choices;
    if (pick < blobs) runOperation(table[pick]);
    else if (pick < blobs + 2) runBlob(pick == blobs);
    else runTableRead(tableReads()[static_cast<size_t>(pick - blobs - 2)]);
    return 0;
}
