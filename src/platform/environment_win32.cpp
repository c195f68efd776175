#include <stdlib.h>

#include "environment.h"

namespace kweave::platform {

void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    // _putenv_s updates getenv()'s copy and the process's own; an empty value
    // removes the variable, which is all Windows has for an empty one too.
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

bool environmentHoldsEmptyValues() { return false; }

}  // namespace kweave::platform
