/*
 * Maps an upload's final status to the dialogs' message and the command's sentence through one
 * table. finalStatus finds a row by a linear search. uploadOutcomeSentence appends the status code
 * to every sentence except success. It has its own wording for the writing and sending states,
 * which have no row, and for unknown codes.
 */
#include "firmware_outcome.h"

#include "devicelink.h"

namespace kweave::core {

namespace {

constexpr FinalStatus kFinalStatuses[] = {
    {UploadSucceeded, "Firmware Upgrade Is Success!", "upgrade finished successfully"},
    {UploadFailed, "Firmware Upgrade Is Failed!", "the device reports that the upgrade failed"},
    {UploadChunkUndeliverable, "Firmware Upload Is Failed!", "a chunk could not be delivered"},
    {UploadStatusUnanswered, "No Response From Target System!", "the device stopped answering status requests"},
    {UploadBadFirmwareType, "Invalid Firmware Type!", "device rejected the image: invalid firmware type"},
    {UploadBadFirmwareSize, "Invalid Firmware Size!", "device rejected the image: invalid firmware size"},
    {UploadWrongPosition, "Wrong Upload Position!", "device rejected the image: wrong upload position"},
    {UploadBadWriteSize, "Invalid Write Size!", "device rejected the image: invalid write size"},
    {UploadNoDeviceMemory, "Target Device Memory Allocation Is Failed!",
     "device rejected the image: the device could not allocate memory for the image"},
};

}  // namespace

const FinalStatus* finalStatus(int32_t uploadStatus) {
    for (const FinalStatus& row : kFinalStatuses) {
        if (row.status == uploadStatus) return &row;
    }
    return nullptr;
}

bool uploadSucceeded(int32_t uploadStatus) { return uploadStatus == UploadSucceeded; }

std::string uploadOutcomeSentence(int32_t uploadStatus) {
    // Success is the only sentence without the code; it depends on UploadSucceeded having a row in
    // the table.
    if (uploadSucceeded(uploadStatus)) return finalStatus(uploadStatus)->sentence;
    const std::string code = " (" + std::to_string(uploadStatus) + ")";
    if (const FinalStatus* row = finalStatus(uploadStatus)) return row->sentence + code;
    switch (uploadStatus) {
        case UploadWriting: {
            // The upload stops polling after the commit limit; the outcome is unknown then.
            const int minutes = (IptvGetUploadCommitLimitMs() + 59999) / 60000;
            return "the device was still writing the firmware after " + std::to_string(minutes) +
                   (minutes == 1 ? " minute" : " minutes") + "; whether the upgrade succeeded is unknown" + code;
        }
        case UploadSending: return "the upload ended before the image was sent" + code;
        // Any status with no row and no case here is reported as a rejection, with its code.
        default: return "device rejected the image with status" + code;
    }
}

}  // namespace kweave::core
