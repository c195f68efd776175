/*
 * Reads the device link's last refusal status: nonzero means the device answered and refused, zero
 * means no usable answer came back.
 */
#include "reply_failure.h"

#include "devicelink.h"

namespace kweave::core {

std::string replyFailureText() {
    const int status = IptvLastRefusalStatus();
    if (status != 0) return "refused: status " + std::to_string(status);
    return "gave no valid answer";
}

bool lastCommandRefused() { return IptvLastRefusalStatus() != 0; }

}  // namespace kweave::core
