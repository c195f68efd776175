// The network stack's one-time start and stop. Windows needs its sockets
// library started before the first socket; POSIX needs nothing. openSocket
// starts it itself, so only a program that wants the failure early (or a
// clean stop) calls these.
#pragma once

#include "net_types.h"

namespace kweave::platform {

// Idempotent; the first call's outcome is kept.
NetError startNetwork();
// Ends what startNetwork began; sockets still open become unusable.
void stopNetwork();

}  // namespace kweave::platform
