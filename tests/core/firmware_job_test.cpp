// Firmware jobs: which files can be sent, the one rule for an empty image,
// an upload to a simulated device, and uploads kept past their front end.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "firmware_image.h"
#include "firmware_job.h"
#include "loopback.h"

namespace kweave::core {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using test::LoopbackLan;
using test::testDevice;

constexpr int kChunkCode = 37;
constexpr int kTx = 0;
constexpr int kRx = 1;

Bytes image(size_t size) {
    Bytes out(size);
    for (size_t k = 0; k < size; ++k) out[k] = static_cast<uint8_t>(k * 13 + 1);
    return out;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kweave-core-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name, const Bytes& bytes) const {
        const std::string path = (path_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path path() const { return path_; }

private:
    fs::path path_;
};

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
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (dir.path() / "sock").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string unreadable = dir.file("locked.pkg", image(10));
    ::chmod(unreadable.c_str(), 0);
    const bool rootReadsAnyway = ::access(unreadable.c_str(), R_OK) == 0;

    struct Case {
        const char* name;
        std::string path;
        ImageProblem problem;
    };
    std::vector<Case> cases = {
        {"good", dir.file("fw.pkg", image(20000)), ImageProblem::None},
        {"empty", dir.file("empty.pkg", {}), ImageProblem::Empty},
        {"missing", (dir.path() / "gone.pkg").string(), ImageProblem::CannotOpen},
        {"folder", dir.path().string(), ImageProblem::NotAFile},
        {"pipe without writer", fifo, ImageProblem::NotAFile},
        {"socket", socketPath, ImageProblem::NotAFile},
    };
    if (!rootReadsAnyway) cases.push_back({"unreadable", unreadable, ImageProblem::CannotOpen});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkFirmwareFile(c.path).problem, c.problem);
        Bytes read = {1, 2, 3};
        const ImageCheck check = readFirmwareImage(c.path, read);
        EXPECT_EQ(check.problem, c.problem);
        if (c.problem == ImageProblem::CannotOpen) {
            EXPECT_FALSE(check.reason.empty());
        }
        EXPECT_EQ(read, c.problem == ImageProblem::None ? image(20000) : Bytes{});
    }
    ::close(sock);
}

TEST(FirmwareJobTest, AnEmptyImageIsRefusedBeforeAnythingIsSent) {
    LoopbackLan lan{{testDevice(1, "Tx", 2)}};
    const sim::Ipv4 ip = lan.sim().device(kTx).ip;
    TempDir dir;
    const std::string emptyFile = dir.file("empty.pkg", {});
    const Bytes nothing;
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
    for (const Case c : {Case{kTx, FirmwareEncoder}, Case{kRx, FirmwareRx}}) {
        SCOPED_TRACE(c.firmwareType);
        lan.sim().clearRequests();
        FirmwareJob job({lan.sim().device(c.device).ip, c.firmwareType}, path);
        job.wait();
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
