// A moment as calendar parts, without the C library's shared buffer.
#pragma once

#include <ctime>

namespace kweave::platform {

std::tm utcParts(std::time_t moment);
std::tm localParts(std::time_t moment);

}  // namespace kweave::platform
