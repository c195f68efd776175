// Uploads whose front end has gone before them. A device that keeps saying
// "writing" keeps its upload polling, up to the device link's commit limit,
// after the dialog that started it has closed; the upload is handed over
// here, and the program waits for it before the device link shuts down, so
// it never exits with a thread still talking to a device.
#pragma once

#include <memory>

#include "firmware_job.h"

namespace kweave::core {

// Keeps job until its upload has returned. Ended jobs are released.
void keepUntilUploaded(std::unique_ptr<FirmwareJob> job);

// Blocks until every kept upload has returned, and releases them.
void awaitUnfinishedUploads();

// Kept uploads that have not been released yet.
int keptUploads();

}  // namespace kweave::core
