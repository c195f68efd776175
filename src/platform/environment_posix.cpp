/*
 * setenv overwrites an existing value and unsetenv removes it; POSIX keeps empty values as set.
 */
#include <stdlib.h>

#include "environment.h"

namespace kweave::platform {

void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

bool environmentHoldsEmptyValues() { return true; }

}  // namespace kweave::platform
