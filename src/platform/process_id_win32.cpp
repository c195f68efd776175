/*
 * Gives this process's id from GetCurrentProcessId, whose DWORD fits unsigned long.
 */
#include <windows.h>

#include "process_id.h"

namespace kweave::platform {

unsigned long currentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace kweave::platform
