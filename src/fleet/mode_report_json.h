// The JSON of mode listings, diffs and apply reports.
#pragma once

#include <string>
#include <vector>

#include "mode_apply.h"
#include "mode_file.h"
#include "mode_update.h"

namespace kweave::cli {

std::string modeListJson(const std::vector<ModeListing>& modes);
std::string modeDiffJson(const std::string& mode, const ModeUpdate& update);

std::string modeApplyJson(const ApplyReport& report);

// "Tx" / "Rx", as the scan prints the kind.
const char* kindLabel(int kind);

}  // namespace kweave::cli
