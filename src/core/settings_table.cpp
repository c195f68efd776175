/*
 * Builds one table row per setting, plus the lists of which settings the setup pages, the
 * inventory and the live view read and send. Each row holds a transmitter and a receiver KindOps
 * of getter and setter, built from templates that fit each device-link call to one shape; a null
 * member marks a read or write the family lacks, and kNone marks a setting the family lacks
 * entirely. Rows are filled through Row's chained calls and copied out by .made. Callers reach a
 * row by SettingId index or by name, and meaningOf and wordFor turn a device's reported number
 * into the value and word to show.
 */
#include "settings_table.h"

#include <algorithm>
#include <cstring>

#include "devicelink.h"
#include "mac_field.h"

namespace kweave::core {
namespace {

// Adapters between the device-link operations and the table's uniform
// getter/setter shape. Each writes its values only when the operation
// succeeded, and keeps what the device reported as it is.

template <SettingId Id, auto Op>
int getU16(const uint8_t address[4], SettingValues& out) {
    // Read into 16 bits and widened, so the stored number is always 0 to 65535.
    uint16_t value = 0;
    if (Op(address, &value) != 0) return -1;
    out[Id].number = value;
    return 0;
}

// For calls that report an int; the number is kept as reported, even one outside the row's words,
// for meaningOf to fold later.
template <SettingId Id, auto Op>
int getInt(const uint8_t address[4], SettingValues& out) {
    int value = 0;
    if (Op(address, &value) != 0) return -1;
    out[Id].number = value;
    return 0;
}

template <auto Op>
int setInt(const uint8_t address[4], const SettingValue& value) {
    return Op(address, static_cast<int>(value.number));
}

// N is the reply's length: 12 for an IP configuration, 6 for a MAC, 4 for one address, copied to
// the front of the value's bytes.
template <SettingId Id, auto Op, size_t N>
int getBytes(const uint8_t address[4], SettingValues& out) {
    uint8_t bytes[N] = {};
    if (Op(address, bytes) != 0) return -1;
    std::memcpy(out[Id].bytes.data(), bytes, N);
    return 0;
}

// Sends the value's byte array as it stands, in the same layout getBytes and parseSettingValue use
// for 12, 6 or 4 bytes.
template <auto Op>
int setBytes(const uint8_t address[4], const SettingValue& value) {
    return Op(address, value.bytes.data());
}

// Keeps all 32 bytes, zeros included; TextForms::deviceText is where the text ends at its first
// zero.
std::string fieldBytes(const uint8_t* field) {
    return std::string(reinterpret_cast<const char*>(field), kDeviceNameSize);
}

template <SettingId Id, auto Op>
int getText(const uint8_t address[4], SettingValues& out) {
    uint8_t field[kDeviceNameSize] = {};
    if (Op(address, field) != 0) return -1;
    out[Id].text = fieldBytes(field);
    return 0;
}

// The text goes out in a zero-padded field; longer text is cut at 32 bytes.
template <auto Op>
int setText(const uint8_t address[4], const SettingValue& value) {
    // Unlike nameField, this cut can fall inside a character; text typed through parseSettingValue
    // is refused above 32 bytes before it gets here.
    uint8_t field[kDeviceNameSize] = {};
    std::memcpy(field, value.text.data(), std::min(value.text.size(), sizeof field));
    return Op(address, field);
}

// The three bitrate rows differ only in Stream, which is passed on to the device call.
template <SettingId Id, int Stream>
int getBitrate(const uint8_t address[4], SettingValues& out) {
    uint16_t kbps = 0;
    if (IptvTxGetBitrate(address, Stream, &kbps) != 0) return -1;
    out[Id].number = kbps;
    return 0;
}

template <int Stream>
int setBitrate(const uint8_t address[4], const SettingValue& value) {
    return IptvTxSetBitrate(address, Stream, static_cast<int>(value.number));
}

// One reply holds the modes of both input classes: Full HD, then HD.
int getDownscale(const uint8_t address[4], SettingValues& out) {
    // Both modes are written from the one reply, so reading either downscale row fills the other
    // as well.
    int modes[2] = {};
    if (IptvTxGetDownscale(address, modes) != 0) return -1;
    out[SettingId::DownscaleFullHd].number = modes[0];
    out[SettingId::DownscaleHd].number = modes[1];
    return 0;
}

// Writes one input class per call, 0 for Full HD and 1 for HD, the same order the modes have in
// the reply.
template <int InputClass>
int setDownscale(const uint8_t address[4], const SettingValue& value) {
    return IptvTxSetDownscale(address, InputClass, static_cast<int>(value.number));
}

// One reply holds the transmitter's firmware version, then its encoder's.
int getTxVersions(const uint8_t address[4], SettingValues& out) {
    // Two 32-byte fields back to back, each kept whole, so Version and EncoderVersion come from
    // one exchange.
    uint8_t versions[2 * kDeviceNameSize] = {};
    if (IptvTxGetVersions(address, versions) != 0) return -1;
    out[SettingId::Version].text = fieldBytes(versions);
    out[SettingId::EncoderVersion].text = fieldBytes(versions + kDeviceNameSize);
    return 0;
}

// Each word gives the text a user types or sees, the device's number for it, and a description
// left empty when the word says enough.
constexpr ChoiceWord kOnOff[] = {{"off", 0, ""}, {"on", 1, ""}};
constexpr ChoiceWord kLink[] = {{"down", 0, ""}, {"up", 1, ""}};
constexpr ChoiceWord kVideoLock[] = {{"unlocked", 0, ""}, {"locked", 1, ""}};
constexpr ChoiceWord kStreaming[] = {{"unicast", 0, ""}, {"multicast", 1, ""}};
// Each word names what stays on: "loop-through" means the network output is disabled, and
// "network" means the loop-through is.
constexpr ChoiceWord kOutputPath[] = {
    {"all", TxOutputAll, "loop-through and network output"},
    {"loop-through", TxOutputNetworkDisabled, "network output disabled"},
    {"network", TxOutputLoopDisabled, "loop-through output disabled"},
    {"none", TxOutputNoneEnabled, "all video output disabled"},
};
// The HD list numbers its modes from 1, unlike the Full HD list's 0; DownscaleHd's otherwise uses
// kDownscaleHdNone, so any other report reads as none.
constexpr int kDownscaleHdNone = 1;
constexpr int kDownscaleHdToSd = 2;
constexpr ChoiceWord kDownscaleFullHd[] = {
    {"none", 0, "no downscaling"}, {"hd", 1, "Full HD -> HD"}, {"sd", 2, "Full HD -> SD"}};
constexpr ChoiceWord kDownscaleHd[] = {{"none", kDownscaleHdNone, "no downscaling"},
                                       {"sd", kDownscaleHdToSd, "HD -> SD"}};
constexpr ChoiceWord kOsd[] = {{"auto", RxOsdAuto, ""}, {"on", RxOsdOn, ""}, {"off", RxOsdOff, ""}};
// There is no word for 0 and no otherwise on the row, so a reported 0 is shown as the bare number.
constexpr ChoiceWord kUpgradeState[] = {{"writing", 1, ""}, {"succeeded", 2, ""}, {"failed", 3, ""}};
// The window lists the fastest first; 115200 also stands for a rate it does not know.
constexpr long kBaudRates[] = {115200, 57600, 38400, 28800, 19200, 9600, 4800, 2400};
// The receiver's screen list offers "on" first.
constexpr long kScreenPageOrder[] = {1, 0};

// The bitrate rows' upper bound, since getBitrate reads kbps into a uint16_t.
constexpr long kMaxU16 = 65535;  // a 16-bit value on the wire

// Builder for one Setting: the constructor sets what every row has, each chained call sets one
// optional field and returns the row, and .made hands the finished Setting to the table.
struct Row {
    Setting made;

    Row(SettingId id, std::string_view name, std::string_view summary, ValueType type, KindOps tx, KindOps rx) {
        made.id = id;
        made.name = name;
        made.summary = summary;
        made.type = type;
        made.tx = tx;
        made.rx = rx;
    }
    Row& choices(std::span<const ChoiceWord> words) {
        made.words = words;
        return *this;
    }
    // The value meaningOf puts in place of a reported number that matches none of the words.
    Row& otherwise(int value) {
        made.otherwise = value;
        return *this;
    }
    // Sets only the upper bound; min keeps whatever a Setting starts with.
    Row& upTo(long max) {
        made.max = max;
        return *this;
    }
    // A non-empty list takes over from min and max in parseNumber and describeValues.
    Row& oneOf(std::span<const long> allowed) {
        made.allowed = allowed;
        return *this;
    }
    Row& pageOrder(std::span<const long> order) {
        made.pageOrder = order;
        return *this;
    }
    Row& sentAs(std::string_view windowName) {
        made.windowName = windowName;
        return *this;
    }
    // Only Version sets this: its transmitter reply carries two fields and its receiver reply one.
    Row& differsByKind() {
        made.kindMatters = true;
        return *this;
    }
    Row& shownAs(std::string_view key, std::string_view title) {
        made.key = key;
        made.title = title;
        return *this;
    }
};

// Both getter and setter are null: the setting does not exist for that family, so readSetting
// answers -1 and readInOrder skips it.
constexpr KindOps kNone{};
constexpr ValueType kText = ValueType::Text;
constexpr ValueType kNumber = ValueType::Number;
constexpr ValueType kChoice = ValueType::Choice;
using enum SettingId;

// setting(id) indexes this array by the SettingId's value, so rows must stay in SettingId order;
// each row's getters must also write the id the row is filed under.
const Setting kSettings[] = {
    Row(Name, "name", "device name (at most 32 bytes of UTF-8)", kText,
        {getText<Name, IptvTxGetDeviceNameByIp>, setText<IptvTxSetDeviceNameByIp>},
        {getText<Name, IptvRxGetDeviceNameByIp>, setText<IptvRxSetDeviceNameByIp>})
        .sentAs("device name")
        .made,
    Row(Group, "group", "group ID: a receiver shows the transmitter of its group", kNumber,
        {getU16<Group, IptvTxGetGroupIdByIp>, setInt<IptvTxSetGroupIdByIp>},
        {getU16<Group, IptvRxGetGroupIdByIp>, setInt<IptvRxSetGroupIdByIp>})
        .upTo(kMaxGroupId)
        .sentAs("group ID")
        .made,
    Row(Dhcp, "dhcp", "DHCP", kChoice, {getInt<Dhcp, IptvTxGetDhcpModeByIp>, setInt<IptvTxSetDhcpModeByIp>},
        {getInt<Dhcp, IptvRxGetDhcpModeByIp>, setInt<IptvRxSetDhcpModeByIp>})
        .choices(kOnOff)
        .otherwise(0)
        .sentAs("DHCP mode")
        .shownAs("dhcp", "DHCP")
        .made,
    Row(Ip, "ip", "IP configuration: address netmask gateway", ValueType::IpConfig,
        {getBytes<Ip, IptvTxGetIpAddressByIp, 12>, setBytes<IptvTxSetIpAddressByIp>},
        {getBytes<Ip, IptvRxGetIpAddressByIp, 12>, setBytes<IptvRxSetIpAddressByIp>})
        .sentAs("IP configuration")
        .shownAs("ipConfig", "ADDRESS")
        .made,
    Row(Baud, "baud", "UART baud rate", kNumber, {getInt<Baud, IptvTxGetBaudRate>, setInt<IptvTxSetBaudRate>},
        {getInt<Baud, IptvRxGetBaudRate>, setInt<IptvRxSetBaudRate>})
        .oneOf(kBaudRates)
        .sentAs("UART baud rate")
        .made,
    Row(Mac, "mac", "MAC address", ValueType::Mac,
        {getBytes<Mac, IptvTxGetMacAddress, 6>, setBytes<IptvTxSetMacAddress>},
        {getBytes<Mac, IptvRxGetMacAddress, 6>, setBytes<IptvRxSetMacAddress>})
        .sentAs("MAC address")
        .made,
    Row(Link, "link", "Ethernet link (read only)", kChoice, {getInt<Link, IptvTxGetLinkStatus>, nullptr},
        {getInt<Link, IptvRxGetLinkStatus>, nullptr})
        .choices(kLink)
        .otherwise(1)
        .shownAs("link", "LINK")
        .made,
    Row(Hdcp, "hdcp", "HDCP (read only)", kChoice, {getInt<Hdcp, IptvTxGetHdcpStatus>, nullptr},
        {getInt<Hdcp, IptvRxGetHdcpStatus>, nullptr})
        .choices(kOnOff)
        .otherwise(1)
        .shownAs("hdcp", "HDCP")
        .made,
    Row(VideoLock, "video-lock", "video lock (read only)", kChoice, {getInt<VideoLock, IptvTxGetVideoLock>, nullptr},
        {getInt<VideoLock, IptvRxGetVideoLock>, nullptr})
        .choices(kVideoLock)
        .otherwise(1)
        .shownAs("videoLock", "VIDEO")
        .made,
    Row(Streaming, "streaming", "streaming mode", kChoice,
        {getInt<Streaming, IptvTxGetStreamingMode>, setInt<IptvTxSetStreamingMode>},
        {getInt<Streaming, IptvRxGetStreamingMode>, setInt<IptvRxSetStreamingMode>})
        .choices(kStreaming)
        .sentAs("streaming mode")
        .made,
    Row(UpgradeStatus, "upgrade-status", "firmware upgrade state (read only)", kChoice,
        {getInt<UpgradeStatus, IptvTxGetUpgradeStatus>, nullptr},
        {getInt<UpgradeStatus, IptvRxGetUpgradeStatus>, nullptr})
        .choices(kUpgradeState)
        .made,
    Row(BitrateFullHd, "bitrate-fullhd", "Tx: Full HD stream bitrate, kbps", kNumber,
        {getBitrate<BitrateFullHd, TxStreamFullHd>, setBitrate<TxStreamFullHd>}, kNone)
        .upTo(kMaxU16)
        .sentAs("Full HD bitrate")
        .made,
    Row(BitrateHd, "bitrate-hd", "Tx: HD stream bitrate, kbps", kNumber,
        {getBitrate<BitrateHd, TxStreamHd>, setBitrate<TxStreamHd>}, kNone)
        .upTo(kMaxU16)
        .sentAs("HD bitrate")
        .made,
    Row(BitrateSd, "bitrate-sd", "Tx: SD stream bitrate, kbps", kNumber,
        {getBitrate<BitrateSd, TxStreamSd>, setBitrate<TxStreamSd>}, kNone)
        .upTo(kMaxU16)
        .sentAs("SD bitrate")
        .made,
    Row(Output, "output", "Tx: stream output path", kChoice,
        {getInt<Output, IptvTxGetOutputPath>, setInt<IptvTxSetOutputPath>}, kNone)
        .choices(kOutputPath)
        .sentAs("stream output path")
        .made,
    Row(DownscaleFullHd, "downscale-fullhd", "Tx: downscaling of a Full HD input", kChoice,
        {getDownscale, setDownscale<0>}, kNone)
        .choices(kDownscaleFullHd)
        .sentAs("Full HD downscaling")
        .made,
    // Any HD mode other than "to SD" means no downscaling.
    Row(DownscaleHd, "downscale-hd", "Tx: downscaling of an HD input", kChoice, {getDownscale, setDownscale<1>}, kNone)
        .choices(kDownscaleHd)
        .otherwise(kDownscaleHdNone)
        .sentAs("HD downscaling")
        .made,
    Row(EncoderVersion, "encoder-version", "Tx: encoder firmware version (read only)", kText, {getTxVersions, nullptr},
        kNone)
        .made,
    Row(Screen, "screen", "Rx: screen output", kChoice, kNone,
        {getInt<Screen, IptvRxGetScreenMode>, setInt<IptvRxSetScreenMode>})
        .choices(kOnOff)
        .otherwise(1)
        .pageOrder(kScreenPageOrder)
        .sentAs("screen mode")
        .made,
    Row(Osd, "osd", "Rx: on-screen information display", kChoice, kNone,
        {getInt<Osd, IptvRxGetOsdMode>, setInt<IptvRxSetOsdMode>})
        .choices(kOsd)
        .sentAs("on-screen display mode")
        .made,
    Row(TxIp, "tx-ip", "Rx: address of the transmitter shown (read only)", ValueType::Address, kNone,
        {getBytes<TxIp, IptvRxGetTxIpAddress, 4>, nullptr})
        .shownAs("txShown", "TX SHOWN")
        .made,
    Row(Version, "version", "firmware version (read only; needs --kind)", kText, {getTxVersions, nullptr},
        {getText<Version, IptvRxGetVersion>, nullptr})
        .differsByKind()
        .made,
};

// Catches a row added or missing, but not two rows swapped.
static_assert(std::size(kSettings) == kSettingCount);

// The setup pages' orders, beside the rows: a setting the window shows takes
// its place here too. The transmitter page reads the name first; its
// downscale and version replies each fill two settings.
constexpr SettingId kTxPageReads[] = {
    Name, Dhcp, Ip, Group, Baud, BitrateFullHd, BitrateHd, BitrateSd, Output, DownscaleFullHd, Mac, Version, Streaming,
};
// The send list has both downscale rows, since setDownscale writes one input class per call, and
// no EncoderVersion, which has no setter.
constexpr SettingId kTxPageSends[] = {
    Dhcp,      Output, Baud, Group, DownscaleFullHd, DownscaleHd, BitrateFullHd, BitrateHd,
    BitrateSd, Ip,     Mac,  Name,  Streaming,
};
// Version here reads through IptvRxGetVersion, a single field, and no transmitter-only row
// appears.
constexpr SettingId kRxPageReads[] = {
    Dhcp, Ip, Group, Baud, Screen, Mac, Name, TxIp, Osd, Version, Streaming,
};
// TxIp is read but never sent: its receiver setter is null.
constexpr SettingId kRxPageSends[] = {
    Dhcp, Screen, Baud, Group, Ip, Mac, Name, Osd, Streaming,
};

// Link, VideoLock and Hdcp are read-only rows, readable in both families.
constexpr SettingId kInventory[] = {Link, VideoLock, Hdcp, Ip, Dhcp};
// TxIp has no transmitter getter, so readInOrder skips it for a transmitter and readSettings
// counts it as unanswered.
constexpr SettingId kLive[] = {Link, VideoLock, Hdcp, TxIp};

}  // namespace

std::span<const Setting> allSettings() { return kSettings; }

std::span<const SettingId> inventorySettings() { return kInventory; }
std::span<const SettingId> liveSettings() { return kLive; }

// id must be one of the kSettingCount values; it is cast straight to an index.
const Setting& setting(SettingId id) { return kSettings[static_cast<size_t>(id)]; }

// Any family other than Tx gets the receiver's lists.
std::span<const SettingId> pageReadOrder(Family family) {
    if (family == Family::Tx) return kTxPageReads;
    return kRxPageReads;
}

std::span<const SettingId> pageSendOrder(Family family) {
    if (family == Family::Tx) return kTxPageSends;
    return kRxPageSends;
}

// Exact, case-sensitive match on the typed name, such as "video-lock"; nullptr when none matches.
const Setting* findSetting(std::string_view name) {
    for (const Setting& row : kSettings) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// Matches the folded meaning, not the raw report: Link reporting 7 folds to 1 and yields "up";
// null when even the meaning has no word.
const ChoiceWord* wordFor(const Setting& row, long reported) {
    const long meaning = meaningOf(row, reported);
    for (const ChoiceWord& word : row.words) {
        if (word.value == meaning) return &word;
    }
    return nullptr;
}

// A report already among the words passes through, as does any report on a row without words or
// without otherwise: DownscaleHd reporting 0 becomes kDownscaleHdNone (1), while a group number
// passes unchanged.
long meaningOf(const Setting& row, long reported) {
    if (row.words.empty() || !row.otherwise) return reported;
    for (const ChoiceWord& word : row.words) {
        if (word.value == reported) return reported;
    }
    return *row.otherwise;
}

}  // namespace kweave::core
