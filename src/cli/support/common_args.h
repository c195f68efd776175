// Checks shared by the commands' argument parsers; each returns false with a
// one-line reason in error.
#pragma once

#include <string>
#include <string_view>

#include "arg_list.h"
#include "value_text.h"

namespace kweave::cli {

using fleet::Ipv4Bytes;
using fleet::Kind;
using fleet::MacBytes;

bool addressArg(std::string_view text, Ipv4Bytes& out, std::string& error);
bool macArg(std::string_view text, MacBytes& out, std::string& error);
// --kind tx|rx when given; out is left as it was otherwise.
bool kindOption(const ArgList& args, Kind& out, std::string& error);
// Exactly `count` positional arguments; `shape` describes them for the message.
bool positionalCount(const ArgList& args, size_t count, std::string_view command, std::string_view shape,
                     std::string& error);

const char* kindWord(Kind kind);  // "tx" / "rx"

}  // namespace kweave::cli
