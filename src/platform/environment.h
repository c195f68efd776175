// Changing this process's environment, so that getenv() sees the change
// (Windows keeps the C library's copy apart from the system's).
#pragma once

#include <optional>
#include <string>

namespace kweave::platform {

// Sets name to value; nullopt removes it.
void setEnvironment(const std::string& name, const std::optional<std::string>& value);
// Whether a variable can be set to the empty text. Windows' C library takes
// an empty value as removing the variable.
bool environmentHoldsEmptyValues();

}  // namespace kweave::platform
