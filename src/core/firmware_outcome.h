// What an upload's status means once the upload has ended: the result box
// of the upgrade dialogs and the sentence of kweave upgrade, from one table.
#pragma once

#include <cstdint>
#include <string>

namespace kweave::core {

struct FinalStatus {
    int32_t status;
    const char* message;   // the upgrade dialogs' result box
    const char* sentence;  // kweave upgrade's report, before " (status)"
};

// The row of a status that ends an upgrade with a message of its own; null
// while the device is sent to or writes, and for statuses without a row.
const FinalStatus* finalStatus(int32_t uploadStatus);

bool uploadSucceeded(int32_t uploadStatus);

// The outcome as a sentence: "upgrade finished successfully", "device
// rejected the image: invalid firmware type (240)"; also for a device still
// writing when the upload stopped waiting, and for statuses without a row.
std::string uploadOutcomeSentence(int32_t uploadStatus);

}  // namespace kweave::core
