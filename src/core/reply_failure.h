// What a failed device command means for the operator: the device said
// nothing usable, or it answered and refused with a status of its own.
#pragma once

#include <string>

namespace kweave::core {

// For the command this thread ran last: "refused: status N" when the
// device answered with a failing status, else "gave no valid answer".
std::string replyFailureText();

// For the command this thread ran last: true when the device refused it
// with a status of its own, so it certainly did not take the value. A
// command that got no valid answer may still have been carried out.
bool lastCommandRefused();

// What the window says of a value whose command got no valid answer: the
// device may have taken it all the same.
inline constexpr const char* kNoAnswerText = "no answer: it may still have been applied \u2014 scan to check";

}  // namespace kweave::core
