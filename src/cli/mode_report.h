// What the mode commands print as text: tables (aligned on a terminal,
// tab-separated elsewhere). The JSON comes from the fleet's
// mode_report_json.h.
#pragma once

#include <string>
#include <vector>

#include "mode_apply.h"
#include "mode_rows.h"
#include "mode_update.h"

namespace kweave::cli {

std::string modeListText(const std::vector<fleet::ModeListing>& modes, bool aligned);

std::string modeShowText(const fleet::Mode& mode, bool aligned);

std::string modeDiffText(const std::string& mode, const fleet::ModeUpdate& update, bool aligned);

std::string modeApplyText(const fleet::ApplyReport& report, bool aligned);

}  // namespace kweave::cli
