#pragma once

namespace kweave {

// Sorts both arrays of the database under its lock (the end of a scan).
void sortDeviceInfoDb();

}  // namespace kweave
