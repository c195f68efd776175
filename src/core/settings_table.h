// The settings a device keeps, one row each: which kinds of device have it,
// its name on the command line and in the window's messages, how its value is
// typed, its words and limits, and the device-link operations that read and
// write it by IP on a transmitter and on a receiver. Every front end walks
// this table instead of knowing the settings itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kweave::core {

// The rows, in the table's order (the order help texts list them in).
enum class SettingId {
    Name,
    Group,
    Dhcp,
    Ip,
    Baud,
    Mac,
    Link,
    Hdcp,
    VideoLock,
    Streaming,
    UpgradeStatus,
    BitrateFullHd,
    BitrateHd,
    BitrateSd,
    Output,
    DownscaleFullHd,
    DownscaleHd,
    EncoderVersion,
    Screen,
    Osd,
    TxIp,
    Version,
};
inline constexpr size_t kSettingCount = static_cast<size_t>(SettingId::Version) + 1;

enum class ValueType {
    Text,      // a device text field: UTF-8, at most 32 bytes on the device
    Number,    // whole number within [min, max], or one of `allowed`
    Choice,    // a word from `words`, or the device's number for it
    IpConfig,  // address, netmask, gateway
    Address,   // one IPv4 address
    Mac,
};

enum class Family { Tx, Rx };

struct ChoiceWord {
    std::string_view word;
    int value;
    std::string_view meaning;  // for the help text; empty when the word says it all
};

// A setting's value as the device reports it, before any reading of its
// meaning (see meaningOf), so a page can tell whether its control changed it.
struct SettingValue {
    long number = 0;                  // Number, Choice
    std::string text;                 // Text: the field's bytes (up to 32; the text ends at the first zero)
    std::array<uint8_t, 12> bytes{};  // IpConfig (12), Address (4), Mac (6)

    bool operator==(const SettingValue&) const = default;
};

// The values of one device, one per row. A read fills every setting its
// reply carries: the transmitter's version reply holds the encoder's too,
// its downscale reply both input classes.
class SettingValues {
public:
    SettingValue& operator[](SettingId id) { return values_[static_cast<size_t>(id)]; }
    const SettingValue& operator[](SettingId id) const { return values_[static_cast<size_t>(id)]; }
    bool operator==(const SettingValues&) const = default;

private:
    std::array<SettingValue, kSettingCount> values_{};
};

// Both write their outputs only when the device answered; 0 or -1.
using SettingGetter = int (*)(const uint8_t address[4], SettingValues& out);
using SettingSetter = int (*)(const uint8_t address[4], const SettingValue& value);

struct KindOps {
    SettingGetter get = nullptr;
    SettingSetter set = nullptr;
    bool exists() const { return get != nullptr || set != nullptr; }
};

struct Setting {
    SettingId id = SettingId::Name;
    std::string_view name;        // on the command line
    std::string_view summary;     // for the help text
    std::string_view windowName;  // in the window's messages; empty when no page sends it
    ValueType type = ValueType::Number;
    long min = 0;
    long max = 0;
    std::span<const long> allowed;      // Number: when not empty, the only accepted values, in the window's order
    std::span<const ChoiceWord> words;  // Choice
    // Choice: the value a device number without a word stands for; none
    // when such a number is shown as it is.
    std::optional<int> otherwise;
    // Choice: the values in the order of the setup page's list or check box
    // (unchecked, checked); empty when that is the order of `words`.
    std::span<const long> pageOrder;
    KindOps tx;
    KindOps rx;
    // True when the device answers the same command differently by kind, so
    // the user must say which kind the device is.
    bool kindMatters = false;
    // Its name in kweave's fleet views and the service: the JSON member and
    // CSV column ("videoLock") and the title of its table column ("VIDEO").
    // Empty for a setting that no list below holds.
    std::string_view key;
    std::string_view title;

    const KindOps& ops(Family family) const { return family == Family::Tx ? tx : rx; }
};

std::span<const Setting> allSettings();
const Setting& setting(SettingId id);
const Setting* findSetting(std::string_view name);

// The order in which the family's setup page reads a device's settings, and
// the order in which its Update sends the ones the operator changed. A
// reply that carries two settings is read once.
std::span<const SettingId> pageReadOrder(Family family);
std::span<const SettingId> pageSendOrder(Family family);

// The settings each fleet view shows, in its column order. A setting shows
// for the kinds of device that can read it.
// kweave inventory: read by IP after the firmware versions.
std::span<const SettingId> inventorySettings();
// A device's live state, as kweave watch shows it once a second and the
// service with a device: read by IP, each only when the one before answered.
std::span<const SettingId> liveSettings();

// What a reported number means: itself when it has a word (or the setting
// has no words), else the setting's `otherwise` when it has one. A device
// that reports DHCP as 2 has it off: only 1 is on.
long meaningOf(const Setting& setting, long reported);
// The word for a number's meaning; null when it has none.
const ChoiceWord* wordFor(const Setting& setting, long reported);

}  // namespace kweave::core
