// For the files that are still in kweave::cli (the mode store's and kweave
// mode's, until they move to kweave::fleet): the fleet names, as they knew
// them there. Nothing of the fleet's own includes it for itself.
#pragma once

namespace kweave::fleet {}

namespace kweave::cli {
using namespace kweave::fleet;
}  // namespace kweave::cli
