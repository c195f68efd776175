// Bytes from the system's cryptographic random source, for secrets.
#pragma once

#include <span>
#include <string>

namespace kweave::platform {

// Fills bytes; false with the system's words in error when the source
// failed.
bool fillRandom(std::span<unsigned char> bytes, std::string& error);

}  // namespace kweave::platform
