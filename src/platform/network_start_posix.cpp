// POSIX sockets need no start.
#include "network_start.h"

namespace kweave::platform {

NetError startNetwork() { return {}; }

void stopNetwork() {}

}  // namespace kweave::platform
