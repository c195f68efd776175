#include "json_writer.h"

namespace kweave::fleet {

// Device names come off the wire and need not be UTF-8: a stray byte becomes
// U+FFFD instead of an exception halfway through a reply.
std::string jsonDocument(const Json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string jsonLine(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kweave::fleet
