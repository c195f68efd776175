#include "device_name.h"

namespace kweave::cli {

std::string singleLine(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return out;
}

}  // namespace kweave::cli
