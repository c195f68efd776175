// The JSON of mode listings, diffs, apply reports and changes to the mode
// file, as kweave mode prints them and the service answers them.
#pragma once

#include <string>
#include <vector>

#include "json_writer.h"
#include "mode_apply.h"
#include "mode_rows.h"
#include "mode_update.h"

namespace kweave::fleet {

// [{"name":..,"tx":rows,"rx":rows}, ...], the row counts of each mode
Json modeListJson(const std::vector<ModeListing>& modes);
// {"mode":..,"changes":[..],"absent":[..]}
Json modeDiffJson(const std::string& mode, const ModeUpdate& update);
// {"mode":..,"took":n,"failed":n,"unchanged":n,"absent":n,"devices":[..]}
Json modeApplyJson(const ApplyReport& report);
// {"deleted":name,"copies":n}
Json modeDeletedJson(const std::string& name, int copies);
// {"imported":[name, ...]}
Json modesImportedJson(const std::vector<Mode>& modes);

// "Tx" / "Rx", as the scan prints the kind.
const char* kindLabel(int kind);

}  // namespace kweave::fleet
