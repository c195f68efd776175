/*
 * Parses typed values; on/off words and kinds are compared after lowering ASCII letters, so case
 * does not matter.
 */
#include "value_text.h"

#include "network_settings.h"

namespace kweave::fleet {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only ASCII A to Z change; every other byte, UTF-8 included, passes as it is.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::optional<Ipv4Bytes> parseAddress(std::string_view text) {
    Ipv4 ip{};
    // The view is copied to a std::string because parseIpv4 takes a terminated C string.
    if (!parseIpv4(std::string(text).c_str(), ip)) return std::nullopt;
    return ip;
}

std::optional<bool> parseOnOff(std::string_view text) {
    const std::string word = lowered(text);
    if (word == "on" || word == "1" || word == "true" || word == "yes") return true;
    if (word == "off" || word == "0" || word == "false" || word == "no") return false;
    return std::nullopt;
}

std::optional<Kind> parseKind(std::string_view text) {
    const std::string word = lowered(text);
    if (word == "tx") return Kind::Tx;
    if (word == "rx") return Kind::Rx;
    // Kind::Any is never returned; any word other than tx or rx gives nullopt.
    return std::nullopt;
}

}  // namespace kweave::fleet
