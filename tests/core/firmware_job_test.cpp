// Firmware jobs: which files can be sent, the one rule for an empty image,
// an upload to a simulated device, and uploads kept past their front end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "firmware_image.h"
#include "firmware_job.h"
#include "file_contents.h"
#include "loopback.h"
#include "unsendable_files.h"

namespace kweave::core {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using test::LoopbackLan;
using test::testDevice;

// Request code that the upload test treats as a chunk; the first byte of its payload must be the
// firmware type of the job's target.
constexpr int kChunkCode = 37;
// Indices into the simulated LAN's device list, in the order each LoopbackLan below lists its
// devices.
constexpr int kTx = 0;
constexpr int kRx = 1;

// Byte k is (k * 13 + 1) mod 256, so k = 0 gives 1, k = 1 gives 14 and k = 20 gives 261 mod 256 =
// 5. Since 13 is odd, any 256 consecutive bytes hold every value once, and a size of 0 gives an
// empty image.
Bytes image(size_t size) {
    Bytes out(size);
    for (size_t k = 0; k < size; ++k) out[k] = static_cast<uint8_t>(k * 13 + 1);
    return out;
}

// Owns a fresh folder from makeTemporaryFolder and removes it, with everything in it, when
// destroyed, so each test cleans up after itself.
class TempDir {
public:
    TempDir() : path_(test::makeTemporaryFolder("kweave-core")) {}
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name, const Bytes& bytes) const {
        const std::string path = (path_ / name).string();
        // The ofstream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned. Binary mode writes the bytes
        // untranslated.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path path() const { return path_; }

private:
    fs::path path_;
};

// Polls every 10 ms until done() holds, giving up after 60 seconds; it returns false only on that
// timeout.
bool waitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(FirmwareImageTest, OnlyARegularFileWithBytesInItCanBeSent) {
    TempDir dir;
    const UnsendableFiles unsendable(dir.path().string());

    struct Case {
        std::string name;
        std::string path;
        ImageProblem problem;
    };
    std::vector<Case> cases = {
        {"good", dir.file("fw.pkg", image(20000)), ImageProblem::None},
        {"empty", dir.file("empty.pkg", {}), ImageProblem::Empty},
        {"missing", (dir.path() / "gone.pkg").string(), ImageProblem::CannotOpen},
        {"folder", dir.path().string(), ImageProblem::NotAFile},
    };
    // Adds every file UnsendableFiles lists for the folder, each expected to fail with the problem
    // it names.
    for (const UnsendableFile& file : unsendable.files()) cases.push_back({file.name, file.path, file.problem});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkFirmwareFile(c.path).problem, c.problem);
        // Filled in advance so the check below proves that readFirmwareImage empties the output on
        // failure rather than leaving old bytes in it.
        Bytes read = {1, 2, 3};
        const ImageCheck check = readFirmwareImage(c.path, read);
        EXPECT_EQ(check.problem, c.problem);
        if (c.problem == ImageProblem::CannotOpen) {
            EXPECT_FALSE(check.reason.empty());
        }
        // Only the good file yields its bytes; every refused file leaves the output empty.
        EXPECT_EQ(read, c.problem == ImageProblem::None ? image(20000) : Bytes{});
    }
}

TEST(FirmwareJobTest, AnEmptyImageIsRefusedBeforeAnythingIsSent) {
    LoopbackLan lan{{testDevice(1, "Tx", 2)}};
    const sim::Ipv4 ip = lan.sim().device(kTx).ip;
    TempDir dir;
    const std::string emptyFile = dir.file("empty.pkg", {});
    const Bytes nothing;
    // Both constructors, the one taking a file path and the one taking bytes in memory, must
    // refuse an empty image the same way.
    std::unique_ptr<FirmwareJob> jobs[] = {
        std::make_unique<FirmwareJob>(FirmwareTarget{ip, FirmwareTx}, emptyFile),
        std::make_unique<FirmwareJob>(FirmwareTarget{ip, FirmwareTx}, std::span<const uint8_t>(nothing)),
    };
    for (auto& job : jobs) {
        job->wait();
        EXPECT_TRUE(job->ended());
        EXPECT_EQ(job->stage(), FirmwareJob::Stage::Refused);
        EXPECT_EQ(job->refusal().problem, ImageProblem::Empty);
    }
    // The refusal happens before any request reaches the simulated device.
    EXPECT_TRUE(lan.sim().requests().empty());
}

TEST(FirmwareJobTest, AFileIsReadThenUploadedWithTheTypeOfItsTarget) {
    LoopbackLan lan{{testDevice(1, "Tx", 2), testDevice(0, "Rx", 3)}};
    TempDir dir;
    const Bytes firmware = image(9000);
    const std::string path = dir.file("fw.pkg", firmware);
    struct Case {
        int device;
        int firmwareType;
    };
    // The transmitter is sent FirmwareEncoder and the receiver FirmwareRx; the chunk check below
    // confirms that the type travels in every chunk.
    for (const Case c : {Case{kTx, FirmwareEncoder}, Case{kRx, FirmwareRx}}) {
        SCOPED_TRACE(c.firmwareType);
        // Cleared so that the chunk loop sees only this job's requests, not the previous case's.
        lan.sim().clearRequests();
        FirmwareJob job({lan.sim().device(c.device).ip, c.firmwareType}, path);
        job.wait();
        // After wait() a successful job still reports the Uploading stage; success shows in
        // uploadStatus instead.
        EXPECT_EQ(job.stage(), FirmwareJob::Stage::Uploading);
        EXPECT_EQ(job.imageSize(), 9000);
        EXPECT_EQ(job.uploadStatus(), UploadSucceeded);
        EXPECT_EQ(lan.sim().uploadedImage(c.device), firmware);
        for (const sim::RecordedRequest& r : lan.sim().requests()) {
            if (r.code == kChunkCode) {
                EXPECT_EQ(r.payload.at(0), c.firmwareType);
            }
        }
    }
}

}  // namespace
}  // namespace kweave::core
