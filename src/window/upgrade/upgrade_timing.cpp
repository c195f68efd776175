/*
 * Holds the single process-wide UpgradeTiming, created with its default waits on first use.
 */
#include "upgrade_timing.h"

namespace kweave::upgrade {

UpgradeTiming& upgradeTiming() {
    static UpgradeTiming timing;
    return timing;
}

}  // namespace kweave::upgrade
