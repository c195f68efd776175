// What a failed device command means for the operator: the device said
// nothing usable, or it answered and refused with a status of its own.
#pragma once

#include <string>

namespace kweave::core {

// For the command this thread ran last: "refused: status N" when the
// device answered with a failing status, else "gave no valid answer".
std::string replyFailureText();

}  // namespace kweave::core
