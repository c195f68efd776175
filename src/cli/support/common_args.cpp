/*
 * Shared argument checks for commands: addresses, MACs, --kind and positional counts are parsed
 * through the fleet and core parsers, and each failure fills error with one line quoting the
 * rejected input. Every check writes out only on success, so callers can preset defaults and leave
 * them untouched when a check fails.
 */
#include "common_args.h"

#include "mac_text.h"

namespace kweave::cli {

using namespace fleet;

bool addressArg(std::string_view text, Ipv4Bytes& out, std::string& error) {
    const auto address = parseAddress(text);
    if (!address) {
        error = "\"" + std::string(text) + "\" is not a dotted-quad IPv4 address";
        return false;
    }
    out = *address;
    return true;
}

bool macArg(std::string_view text, MacBytes& out, std::string& error) {
    const auto mac = core::parseMac(text);
    if (!mac) {
        error = "\"" + std::string(text) +
                "\" is not a MAC address (12 hex digits, optionally in pairs separated by : or -)";
        return false;
    }
    out = *mac;
    return true;
}

bool kindOption(const ArgList& args, Kind& out, std::string& error) {
    const std::string* text = args.value("--kind");
    if (text == nullptr) return true;
    const auto kind = parseKind(*text);
    if (!kind) {
        error = "--kind expects tx or rx, got \"" + *text + "\"";
        return false;
    }
    out = *kind;
    return true;
}

bool positionalCount(const ArgList& args, size_t count, std::string_view command, std::string_view shape,
                     std::string& error) {
    if (args.positionals.size() == count) return true;
    // With count 1, no positionals gives "<command> needs <shape>" and two gives "<command> takes
    // only <shape>".
    error = std::string(command) + (args.positionals.size() < count ? " needs " : " takes only ") + std::string(shape);
    return false;
}

// Any kind other than Tx is printed as rx.
const char* kindWord(Kind kind) { return kind == Kind::Tx ? "tx" : "rx"; }

}  // namespace kweave::cli
