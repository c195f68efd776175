// What a value typed into a field must be before anything is sent: the
// settings table's limits turned into a yes or a sentence that says what
// the field must hold. A front end checks every field the operator changed
// and sends nothing while one of them fails.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "address_check.h"
#include "settings_table.h"

namespace kweave::core {

// The setting's name at the start of a sentence: "Group ID", "Full HD bitrate".
std::string fieldName(const Setting& setting);

// "Group ID must be 0 to 65535"; for a setting with a list of allowed
// values "UART baud rate must be one of 115200, 57600, ...".
std::string numberLimitText(const Setting& setting);

// The number typed for a Number setting: decimal digits only (no sign, no
// blanks), within the setting's limits or one of its allowed values.
// Nothing, with problem set to numberLimitText, for any other text: letters
// are never read as a number and a number is never cut to fit.
std::optional<long> typedNumber(const Setting& setting, std::string_view text, std::string& problem);

// Empty when the UTF-8 text fits the setting's 32-byte device field, else
// "Device name must be at most 32 bytes of UTF-8 (this one has 34)".
std::string typedTextProblem(const Setting& setting, std::string_view utf8);

// Empty when text is a device's MAC address: twelve hex digits, neither
// all zeros nor a group (multicast) address.
std::string typedMacProblem(const Setting& setting, std::string_view text);

// The names of the address, netmask and gateway fields in messages.
std::string addressFieldName(AddressField field);

// For an address field with a blank part or a number above 255: "IP Address
// 192.168.1.300 is not an address: each of its four numbers must be 0 to
// 255". shown is the field's text as typed.
std::string octetRangeText(AddressField field, std::string_view shown);

// Empty when the three addresses are a fixed configuration a device can be
// given (see fixedAddressFault); otherwise one sentence naming the field:
// "IP Address 127.0.0.255 is the broadcast address of its subnet", and the
// field in *field when given.
std::string ipConfigProblem(const Ipv4Octets& address, const Ipv4Octets& netmask, const Ipv4Octets& gateway,
                            bool loopbackAllowed, AddressField* field = nullptr);

}  // namespace kweave::core
