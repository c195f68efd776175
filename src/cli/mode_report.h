// What the mode commands print: tables (aligned on a terminal, tab-separated
// elsewhere) and JSON for scripts.
#pragma once

#include <string>
#include <vector>

#include "mode_apply.h"
#include "mode_file.h"
#include "mode_update.h"
#include "mode_report_json.h"

namespace kweave::cli {

std::string modeListText(const std::vector<ModeListing>& modes, bool aligned);

std::string modeShowText(const Mode& mode, bool aligned);

std::string modeDiffText(const std::string& mode, const ModeUpdate& update, bool aligned);

std::string modeApplyText(const ApplyReport& report, bool aligned);


}  // namespace kweave::cli
