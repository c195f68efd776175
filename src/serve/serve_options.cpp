/*
 * Parses the --listen value and tells loopback hosts apart from others, both by way of parseIpv4.
 */
#include "serve_options.h"

#include <charconv>

#include "network_settings.h"

namespace kweave::serve {

bool parseListen(std::string_view text, std::string& host, int& port, std::string& error) {
    const size_t colon = text.rfind(':');
    const std::string address(text.substr(0, colon == std::string_view::npos ? 0 : colon));
    Ipv4 parsed{};
    if (colon == std::string_view::npos || !parseIpv4(address.c_str(), parsed)) {
        error = "--listen expects ADDRESS:PORT with a dotted-quad IPv4 address, got \"" + std::string(text) + "\"";
        return false;
    }
    const std::string_view digits = text.substr(colon + 1);
    int value = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars must use up every character, so "80x" and "+80" fail; "-1" parses but fails the
    // range check.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 0 || value > 65535) {
        error = "--listen expects a port from 0 to 65535, got \"" + std::string(digits) + "\"";
        return false;
    }
    host = address;
    port = value;
    return true;
}

bool isLoopbackAddress(std::string_view host) {
    Ipv4 parsed{};
    const std::string text(host);
    // Any 127.x.x.x address counts as loopback. A name such as localhost does not parse, so it
    // counts as not loopback.
    return parseIpv4(text.c_str(), parsed) && parsed[0] == 127;
}

}  // namespace kweave::serve
