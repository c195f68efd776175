// A strict reader for the small JSON subset kweave prints (arrays, objects,
// strings, integers, true, false, null), written independently of the
// writer so the tests can tell whether the output really parses back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kweave::clitest {

struct JsonValue {
    enum class Type { String, Integer, Array, Object, Null, Bool } type = Type::String;
    std::string text;  // String, decoded to UTF-8
    int64_t integer = 0;
    bool boolean = false;  // Bool
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
};

// Nothing on any syntax error, raw control character in a string, bad
// escape, duplicate key or trailing garbage.
std::optional<JsonValue> parseJson(std::string_view text);

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

}  // namespace kweave::clitest
