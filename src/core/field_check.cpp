/*
 * Turns a setting's limits from the settings table into checks of typed text, and into the
 * sentence shown when a check fails. Every message starts with fieldName: the window name, or else
 * the setting's name, with its first letter raised. The number, text and MAC checks return that
 * sentence, and an empty one means accepted. The address checks leave the rules to
 * fixedAddressFault and only name the field and its value.
 */
#include "field_check.h"

#include <cctype>

#include "devicelink.h"
#include "mac_text.h"
#include "network_settings.h"
#include "whole_number.h"

namespace kweave::core {

std::string fieldName(const Setting& setting) {
    std::string name(setting.windowName.empty() ? setting.name : setting.windowName);
    // toupper gets the byte through unsigned char, so a UTF-8 byte above 127 is not passed as a
    // negative value.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string numberLimitText(const Setting& setting) {
    if (setting.allowed.empty())
        return fieldName(setting) + " must be " + std::to_string(setting.min) + " to " + std::to_string(setting.max);
    std::string list;
    // Every value after the first is preceded by ", ", which gives "115200, 57600".
    for (const long value : setting.allowed) list += (list.empty() ? "" : ", ") + std::to_string(value);
    return fieldName(setting) + " must be one of " + list;
}

std::optional<long> typedNumber(const Setting& setting, std::string_view text, std::string& problem) {
    std::optional<long> value;
    if (setting.allowed.empty()) {
        // Without a list, parseWhole itself enforces min to max. With a list, any number from 0 to
        // 2147483647 is parsed, and it must then equal one of the allowed values. For allowed
        // {9600, 115200}, "9601" parses but value stays empty.
        value = parseWhole(text, setting.min, setting.max);
    } else if (const std::optional<long> typed = parseWhole(text, 0, 2147483647)) {
        for (const long allowed : setting.allowed) {
            if (allowed == *typed) value = typed;
        }
    }
    if (!value) problem = numberLimitText(setting);
    return value;
}

std::string typedTextProblem(const Setting& setting, std::string_view utf8) {
    // The limit counts bytes, not characters: 17 two-byte characters make 34 bytes and fail.
    if (utf8.size() <= static_cast<size_t>(kDeviceNameSize)) return {};
    return fieldName(setting) + " must be at most " + std::to_string(kDeviceNameSize) +
           " bytes of UTF-8 (this one has " + std::to_string(utf8.size()) + ")";
}

std::string typedMacProblem(const Setting& setting, std::string_view text) {
    // The field holds the digits alone: no separators.
    const std::optional<MacBytes> mac = text.size() == 12 ? parseMac(text) : std::nullopt;
    if (!mac) return fieldName(setting) + " must be 12 hex digits";
    if (*mac == MacBytes{}) return fieldName(setting) + " must not be all zeros";
    // The low bit of the first byte marks a group address, never one device's.
    if ((*mac)[0] & 1) return fieldName(setting) + " " + std::string(text) + " is a group (multicast) address";
    return {};
}

std::string addressFieldName(AddressField field) {
    switch (field) {
        case AddressField::Address: return "IP Address";
        case AddressField::Netmask: return "Netmask";
        case AddressField::Gateway: return "Gateway";
    }
    return {};
}

std::string octetRangeText(AddressField field, std::string_view shown) {
    return addressFieldName(field) + " " + std::string(shown) +
           " is not an address: each of its four numbers must be 0 to 255";
}

std::string ipConfigProblem(const Ipv4Octets& address, const Ipv4Octets& netmask, const Ipv4Octets& gateway,
                            bool loopbackAllowed, AddressField* field) {
    const std::optional<AddressFault> fault = fixedAddressFault(address, netmask, gateway, loopbackAllowed);
    if (!fault) return {};
    if (field) *field = fault->field;
    // The message shows the value of the field the fault names.
    const Ipv4Octets& value = fault->field == AddressField::Address   ? address
                              : fault->field == AddressField::Netmask ? netmask
                                                                      : gateway;
    return addressFieldName(fault->field) + " " + formatIpv4(value.data()) + " " + fault->problem;
}

}  // namespace kweave::core
