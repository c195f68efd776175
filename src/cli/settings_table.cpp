/*
 * Builds the table of settings reached by a device's IPv4 address, tying each name and value type
 * to the device-link functions that read and write it on a transmitter and on a receiver. Function
 * templates take the device-link operation as a template argument and adapt it to the uniform
 * SettingGetter/SettingSetter shape, so each table entry holds plain function pointers. The
 * builders setting, choices, upTo, oneOf and differsByKind each return a modified copy, so limits
 * are layered onto a base entry. A null setter marks a read-only setting, and kNone marks a kind
 * that lacks the setting.
 */
#include "settings_table.h"

#include <cstring>

#include "device_name.h"
#include "devicelink.h"
#include "name_field.h"

namespace kweave::cli {
namespace {

// Adapters between the device-link operations and the table's uniform
// getter/setter shape. Each writes `out` only when the operation succeeded.

template <auto Op>
int getU16(const uint8_t address[4], SettingValue& out) {
    // A nonzero return from the operation becomes -1 and leaves `out` unchanged.
    uint16_t value = 0;
    if (Op(address, &value) != 0) return -1;
    out.number = value;
    return 0;
}

template <auto Op>
int getInt(const uint8_t address[4], SettingValue& out) {
    int value = 0;
    if (Op(address, &value) != 0) return -1;
    out.number = value;
    return 0;
}

// For states the device reports as zero / nonzero.
template <auto Op>
int getFlag(const uint8_t address[4], SettingValue& out) {
    int value = 0;
    if (Op(address, &value) != 0) return -1;
    // Any nonzero report becomes 1 so it matches the word at value 1 ("on", "up", "locked"): a
    // report of 2 still prints "on".
    out.number = value != 0 ? 1 : 0;
    return 0;
}

template <auto Op>
int setInt(const uint8_t address[4], const SettingValue& value) {
    return Op(address, static_cast<int>(value.number));
}

template <auto Op, size_t N>
int getBytes(const uint8_t address[4], SettingValue& out) {
    // N is the byte count the operation writes: 12 for ip, 6 for mac and 4 for tx-ip, matching the
    // layout of SettingValue::bytes.
    uint8_t bytes[N] = {};
    if (Op(address, bytes) != 0) return -1;
    std::memcpy(out.bytes.data(), bytes, N);
    return 0;
}

template <auto Op>
int setBytes(const uint8_t address[4], const SettingValue& value) {
    return Op(address, value.bytes.data());
}

// nameFieldText is given a writable copy of kDeviceNameSize bytes, so the caller's buffer is left
// untouched.
std::string fieldText(const uint8_t* field) {
    uint8_t copy[kDeviceNameSize];
    std::memcpy(copy, field, kDeviceNameSize);
    return core::nameFieldText(copy);
}

template <auto Op>
int getText(const uint8_t address[4], SettingValue& out) {
    uint8_t field[kDeviceNameSize] = {};
    if (Op(address, field) != 0) return -1;
    out.text = fieldText(field);
    return 0;
}

template <auto Op>
int setText(const uint8_t address[4], const SettingValue& value) {
    uint8_t field[kDeviceNameSize] = {};
    // Text longer than the field is cut to kDeviceNameSize bytes. Shorter text is padded with the
    // field's zeros, and text of exactly that size has no terminating zero.
    std::memcpy(field, value.text.data(), std::min(value.text.size(), sizeof field));
    return Op(address, field);
}

template <int Stream>
int getBitrate(const uint8_t address[4], SettingValue& out) {
    // Stream picks which of the transmitter's streams the bitrate belongs to; the value is in
    // kbps.
    uint16_t kbps = 0;
    if (IptvTxGetBitrate(address, Stream, &kbps) != 0) return -1;
    out.number = kbps;
    return 0;
}

template <int Stream>
int setBitrate(const uint8_t address[4], const SettingValue& value) {
    return IptvTxSetBitrate(address, Stream, static_cast<int>(value.number));
}

constexpr int kDownscaleHdNone = 1;
constexpr int kDownscaleHdToSd = 2;

// Index 0: Full HD input, 1: HD input. An HD mode other than "to SD" means
// no downscaling.
template <int InputClass>
int getDownscale(const uint8_t address[4], SettingValue& out) {
    // The device reports both modes in one call. The Full HD mode passes through as is, while any
    // HD mode other than 2 is reported as 1 ("none"): {2, 3} reads as 1 for downscale-hd.
    int modes[2] = {};
    if (IptvTxGetDownscale(address, modes) != 0) return -1;
    if (InputClass == 0) out.number = modes[0];
    else out.number = modes[1] == kDownscaleHdToSd ? kDownscaleHdToSd : kDownscaleHdNone;
    return 0;
}

template <int InputClass>
int setDownscale(const uint8_t address[4], const SettingValue& value) {
    // InputClass is passed as the index, so a write changes only that input's mode.
    return IptvTxSetDownscale(address, InputClass, static_cast<int>(value.number));
}

// Offset 0: transmitter firmware, 32: encoder firmware.
template <int Offset>
int getTxVersion(const uint8_t address[4], SettingValue& out) {
    // One call fills two name-sized fields back to back, and Offset picks the first or the second.
    uint8_t versions[2 * kDeviceNameSize] = {};
    if (IptvTxGetVersions(address, versions) != 0) return -1;
    out.text = fieldText(versions + Offset);
    return 0;
}

constexpr ChoiceWord kOnOff[] = {{"off", 0, ""}, {"on", 1, ""}};
constexpr ChoiceWord kLink[] = {{"down", 0, ""}, {"up", 1, ""}};
constexpr ChoiceWord kVideoLock[] = {{"unlocked", 0, ""}, {"locked", 1, ""}};
constexpr ChoiceWord kStreaming[] = {{"unicast", 0, ""}, {"multicast", 1, ""}};
constexpr ChoiceWord kOutputPath[] = {
    {"all", TxOutputAll, "loop-through and network output"},
    {"loop-through", TxOutputNetworkDisabled, "network output disabled"},
    {"network", TxOutputLoopDisabled, "loop-through output disabled"},
    {"none", TxOutputNoneEnabled, "all video output disabled"},
};
constexpr ChoiceWord kDownscaleFullHd[] = {
    {"none", 0, "no downscaling"}, {"hd", 1, "Full HD -> HD"}, {"sd", 2, "Full HD -> SD"}};
constexpr ChoiceWord kDownscaleHd[] = {{"none", kDownscaleHdNone, "no downscaling"},
                                       {"sd", kDownscaleHdToSd, "HD -> SD"}};
constexpr ChoiceWord kOsd[] = {{"auto", RxOsdAuto, ""}, {"on", RxOsdOn, ""}, {"off", RxOsdOff, ""}};
// A report of 0 has no word, so it prints and goes into JSON as the number 0.
constexpr ChoiceWord kUpgradeState[] = {{"writing", 1, ""}, {"succeeded", 2, ""}, {"failed", 3, ""}};
// This list must stay ascending with its largest value last, because parseNumber uses the last
// element as its upper bound.
constexpr long kBaudRates[] = {2400, 4800, 9600, 19200, 28800, 38400, 57600, 115200};

constexpr long kMaxU16 = 65535;

// min and max stay 0, so a Number setting accepts only 0 until upTo or oneOf widens it.
Setting setting(std::string_view name, std::string_view summary, ValueType type, KindOps tx, KindOps rx) {
    Setting made;
    made.name = name;
    made.summary = summary;
    made.type = type;
    made.tx = tx;
    made.rx = rx;
    return made;
}

Setting choices(Setting made, std::span<const ChoiceWord> words) {
    made.words = words;
    return made;
}

Setting upTo(Setting made, long max) {
    made.max = max;
    return made;
}

Setting oneOf(Setting made, std::span<const long> allowed) {
    made.allowed = allowed;
    return made;
}

Setting differsByKind(Setting made) {
    made.kindMatters = true;
    return made;
}

// Both pointers are null, so exists() is false: that kind has no such setting.
constexpr KindOps kNone{};
constexpr ValueType kText = ValueType::Text;
constexpr ValueType kNumber = ValueType::Number;
constexpr ValueType kChoice = ValueType::Choice;

// The order of this table is the order allSettings returns. Entries whose setter is nullptr are
// read-only. "version" reads through different calls on a transmitter and a receiver, hence
// differsByKind.
const Setting kSettings[] = {
    setting("name", "device name (at most 32 bytes of UTF-8)", kText,
            {getText<IptvTxGetDeviceNameByIp>, setText<IptvTxSetDeviceNameByIp>},
            {getText<IptvRxGetDeviceNameByIp>, setText<IptvRxSetDeviceNameByIp>}),
    upTo(setting("group", "group ID: a receiver shows the transmitter of its group", kNumber,
                 {getU16<IptvTxGetGroupIdByIp>, setInt<IptvTxSetGroupIdByIp>},
                 {getU16<IptvRxGetGroupIdByIp>, setInt<IptvRxSetGroupIdByIp>}),
         kMaxU16),
    choices(setting("dhcp", "DHCP", kChoice, {getFlag<IptvTxGetDhcpModeByIp>, setInt<IptvTxSetDhcpModeByIp>},
                    {getFlag<IptvRxGetDhcpModeByIp>, setInt<IptvRxSetDhcpModeByIp>}),
            kOnOff),
    setting("ip", "IP configuration: address netmask gateway", ValueType::IpConfig,
            {getBytes<IptvTxGetIpAddressByIp, 12>, setBytes<IptvTxSetIpAddressByIp>},
            {getBytes<IptvRxGetIpAddressByIp, 12>, setBytes<IptvRxSetIpAddressByIp>}),
    oneOf(setting("baud", "UART baud rate", kNumber, {getInt<IptvTxGetBaudRate>, setInt<IptvTxSetBaudRate>},
                  {getInt<IptvRxGetBaudRate>, setInt<IptvRxSetBaudRate>}),
          kBaudRates),
    setting("mac", "MAC address", ValueType::Mac,
            {getBytes<IptvTxGetMacAddress, 6>, setBytes<IptvTxSetMacAddress>},
            {getBytes<IptvRxGetMacAddress, 6>, setBytes<IptvRxSetMacAddress>}),
    choices(setting("link", "Ethernet link (read only)", kChoice, {getFlag<IptvTxGetLinkStatus>, nullptr},
                    {getFlag<IptvRxGetLinkStatus>, nullptr}),
            kLink),
    choices(setting("hdcp", "HDCP (read only)", kChoice, {getFlag<IptvTxGetHdcpStatus>, nullptr},
                    {getFlag<IptvRxGetHdcpStatus>, nullptr}),
            kOnOff),
    choices(setting("video-lock", "video lock (read only)", kChoice, {getFlag<IptvTxGetVideoLock>, nullptr},
                    {getFlag<IptvRxGetVideoLock>, nullptr}),
            kVideoLock),
    choices(setting("streaming", "streaming mode", kChoice,
                    {getInt<IptvTxGetStreamingMode>, setInt<IptvTxSetStreamingMode>},
                    {getInt<IptvRxGetStreamingMode>, setInt<IptvRxSetStreamingMode>}),
            kStreaming),
    choices(setting("upgrade-status", "firmware upgrade state (read only)", kChoice,
                    {getInt<IptvTxGetUpgradeStatus>, nullptr}, {getInt<IptvRxGetUpgradeStatus>, nullptr}),
            kUpgradeState),
    upTo(setting("bitrate-fullhd", "Tx: Full HD stream bitrate, kbps", kNumber,
                 {getBitrate<TxStreamFullHd>, setBitrate<TxStreamFullHd>}, kNone),
         kMaxU16),
    upTo(setting("bitrate-hd", "Tx: HD stream bitrate, kbps", kNumber, {getBitrate<TxStreamHd>, setBitrate<TxStreamHd>},
                 kNone),
         kMaxU16),
    upTo(setting("bitrate-sd", "Tx: SD stream bitrate, kbps", kNumber, {getBitrate<TxStreamSd>, setBitrate<TxStreamSd>},
                 kNone),
         kMaxU16),
    choices(setting("output", "Tx: stream output path", kChoice,
                    {getInt<IptvTxGetOutputPath>, setInt<IptvTxSetOutputPath>}, kNone),
            kOutputPath),
    choices(setting("downscale-fullhd", "Tx: downscaling of a Full HD input", kChoice,
                    {getDownscale<0>, setDownscale<0>}, kNone),
            kDownscaleFullHd),
    choices(setting("downscale-hd", "Tx: downscaling of an HD input", kChoice, {getDownscale<1>, setDownscale<1>},
                    kNone),
            kDownscaleHd),
    setting("encoder-version", "Tx: encoder firmware version (read only)", kText,
            {getTxVersion<kDeviceNameSize>, nullptr}, kNone),
    choices(setting("screen", "Rx: screen output", kChoice, kNone,
                    {getFlag<IptvRxGetScreenMode>, setInt<IptvRxSetScreenMode>}),
            kOnOff),
    choices(setting("osd", "Rx: on-screen information display", kChoice, kNone,
                    {getInt<IptvRxGetOsdMode>, setInt<IptvRxSetOsdMode>}),
            kOsd),
    setting("tx-ip", "Rx: address of the transmitter shown (read only)", ValueType::Address, kNone,
            {getBytes<IptvRxGetTxIpAddress, 4>, nullptr}),
    differsByKind(setting("version", "firmware version (read only; needs --kind)", kText,
                          {getTxVersion<0>, nullptr}, {getText<IptvRxGetVersion>, nullptr})),
};

}  // namespace

std::span<const Setting> allSettings() { return kSettings; }

// A linear search in which the first match wins, so names must be unique; it returns null for an
// unknown name.
const Setting* findSetting(std::string_view name) {
    for (const Setting& setting : kSettings) {
        if (setting.name == name) return &setting;
    }
    return nullptr;
}

// IpConfig takes three words (address, netmask, gateway), and every other type takes one.
int valueWordCount(ValueType type) { return type == ValueType::IpConfig ? 3 : 1; }

}  // namespace kweave::cli
