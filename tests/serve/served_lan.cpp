/*
 * Starts the service in-process for a test and waits until it can serve. The constructor builds
 * the simulated LAN and opens the audit log in the temporary folder. It can block the PC's reply
 * port, writes any modes, and starts the service on port 0 with its token file in that folder.
 * Once start returns, it reads the token the service wrote. The destructor stops the service
 * before closing the audit file it writes to.
 */
#include "served_lan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kweave::servetest {

ServedLan::ServedLan(std::vector<sim::SimDevice> devices, const std::vector<fleet::Mode>& modes, bool replyPortTaken)
    : lan_(std::move(devices)), audit_(std::fopen(folder_.file("audit.log").c_str(), "wb")) {
    if (replyPortTaken) portHolder_ = std::make_unique<sim::PortHolder>(sim::PortHolder::Tcp, lan_.pcPort());
    if (!modes.empty()) clitest::writeFile(folder_.file("modes.xml"), fleet::modeDocumentBytes(modes));
    serve::ServeOptions options;
    options.port = 0;
    options.tokenFile = folder_.file("token");
    options.modeFile = folder_.file("modes.xml");
    options.scanSeconds = 1;
    // The hour-long rescan keeps automatic scans from interleaving with the ones the tests
    // request.
    options.rescanSeconds = 3600;  // the tests ask for scans themselves
    service_ = std::make_unique<serve::Service>(options, audit_, stderr);
    std::string error;
    if (!service_->start(error)) throw std::runtime_error(error);
    // The token can only be read after start, which is what creates the file.
    std::ifstream(options.tokenFile) >> token_;
    if (replyPortTaken) return;
    // The first scan runs beside the server; until it ends the devices are 503.
    auto http = client();
    // Waits up to 100 polls 100 ms apart, about ten seconds, for /api/devices to answer 200.
    for (int i = 0; i < 100; ++i) {
        const auto res = http->Get("/api/devices");
        if (res && res->status == 200) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("the first scan did not finish");
}

ServedLan::~ServedLan() {
    // Stopping first ensures the service no longer writes to audit_ when it is closed.
    service_->stop();
    std::fclose(audit_);
}

std::unique_ptr<httplib::Client> ServedLan::client() const {
    auto http = std::make_unique<httplib::Client>("127.0.0.1", port());
    http->set_read_timeout(10, 0);
    return http;
}

httplib::Result ServedLan::post(const std::string& path, const std::string& body) const {
    return client()->Post(path.c_str(), auth(), body, "application/json");
}

std::string ServedLan::audit() const { return clitest::readFile(folder_.file("audit.log")); }

}  // namespace kweave::servetest
