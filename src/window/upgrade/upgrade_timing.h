// The waits of an upgrade's progress task. Tests shorten them; the product
// keeps these.
#pragma once

namespace kweave::upgrade {

struct UpgradeTiming {
    // How often the progress task looks at the upload's progress.
    int progressPollMs = 500;
    // How long any status (sending, writing, or one the dialog has no
    // message for) may stand unchanged before the dialog stops waiting and
    // says so. Longer than the device link's commit limit, which normally
    // ends a long write first.
    int stallLimitMs = 20 * 60 * 1000;
};

// Read when an upgrade starts; a change applies to the next upgrade.
UpgradeTiming& upgradeTiming();

}  // namespace kweave::upgrade
