// This process's number, as the system shows it.
#pragma once

namespace kweave::platform {

unsigned long currentProcessId();

}  // namespace kweave::platform
