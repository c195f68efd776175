/*
 * Fills the whole span in one BCryptGenRandom call with the system's preferred generator, so no
 * algorithm handle is opened.
 */
#include <windows.h>
#include <bcrypt.h>

#include "random_bytes.h"

namespace kweave::platform {

bool fillRandom(std::span<unsigned char> bytes, std::string& error) {
    const NTSTATUS status = ::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // A non-negative NTSTATUS means success; a failing status is reported as its number.
    if (status >= 0) return true;
    error = "BCryptGenRandom failed with status " + std::to_string(static_cast<unsigned long>(status));
    return false;
}

}  // namespace kweave::platform
