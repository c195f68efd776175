// kweave serve in-process on a free loopback port, over a simulated LAN on
// loopback, with its token and mode file in a temporary folder; and an HTTP
// client for it.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "mode_store.h"
#include "mode_test_support.h"
#include "service.h"

namespace kweave::servetest {

using clitest::loopbackDevice;

class ServedLan {
public:
    // The modes are written to the mode file before the service starts.
    // With replyPortTaken, another socket holds the PC's reply port first:
    // the device link cannot start, and the service does not wait for a scan.
    explicit ServedLan(std::vector<sim::SimDevice> devices, const std::vector<fleet::Mode>& modes = {},
                       bool replyPortTaken = false);
    ~ServedLan();

    sim::Simulator& sim() { return lan_.sim(); }
    int port() const { return service_->port(); }
    const std::string& token() const { return token_; }
    httplib::Headers auth() const { return {{"Authorization", "Bearer " + token_}}; }
    std::unique_ptr<httplib::Client> client() const;
    // POST with the token and a JSON body.
    httplib::Result post(const std::string& path, const std::string& body) const;
    // The audit lines written so far.
    std::string audit() const;
    // The mode file the service reads.
    std::string modeFile() const { return folder_.file("modes.xml"); }

private:
    clitest::SimulatedLan lan_;
    clitest::TempFolder folder_;
    std::unique_ptr<sim::PortHolder> portHolder_;
    std::FILE* audit_ = nullptr;
    std::unique_ptr<serve::Service> service_;
    std::string token_;
};

}  // namespace kweave::servetest
