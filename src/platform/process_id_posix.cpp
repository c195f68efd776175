/*
 * Gives this process's id from getpid, cast to unsigned long.
 */
#include <unistd.h>

#include "process_id.h"

namespace kweave::platform {

unsigned long currentProcessId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace kweave::platform
