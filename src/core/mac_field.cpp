/*
 * Names the three MAC-addressed fields for sentences, JSON and the command line, and gives each
 * one's numeric limit. kNames is indexed by the enum's value, so its rows must stay in the enum's
 * order.
 */
#include "mac_field.h"

namespace kweave::core {
namespace {

struct FieldNames {
    MacField field;
    const char* word;
    const char* key;
    const char* argument;
};

constexpr FieldNames kNames[] = {
    {MacField::Name, "name", "name", "name"},
    {MacField::Group, "group ID", "groupId", "group"},
    {MacField::Id, "device ID", "deviceId", "id"},
};

// A direct index, with no search: MacField::Id, value 2, gives the third row.
const FieldNames& namesOf(MacField field) { return kNames[static_cast<int>(field)]; }

}  // namespace

long largestNumber(MacField field) {
    switch (field) {
        case MacField::Group: return kMaxGroupId;
        case MacField::Id: return kMaxDeviceId;
        case MacField::Name: return 0;
    }
    return 0;
}

const char* macFieldWord(MacField field) { return namesOf(field).word; }

const char* macFieldKey(MacField field) { return namesOf(field).key; }

const char* macFieldArgument(MacField field) { return namesOf(field).argument; }

std::optional<MacField> macFieldOfArgument(std::string_view argument) {
    for (const FieldNames& names : kNames) {
        // The match is exact and case-sensitive, so "Group" finds nothing.
        if (argument == names.argument) return names.field;
    }
    return std::nullopt;
}

}  // namespace kweave::core
